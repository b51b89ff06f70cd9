#pragma once

#include "models/playlist_model.h"
#include "repositories/account_login.h"
#include "repositories/http_client.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

class DataEncodeRepository;
class StorageRepository;
class UtilRepository;

// Why start-up could not reach the home screen, in words a user understands.
struct StartupProblem {
    enum class Kind {
        NoPortalAddress,     // the build carries no portal address
        Unreachable,         // refused, no route, DNS, TLS
        TimedOut,            // 5 s without traffic
        HttpError,           // the portal answered with an error status
        UnreadableAnswer,    // not JSON, no "data", or "data" does not decode
        NoPlaylists,         // the device has no playlist at the portal
        UnreadablePlaylists, // a playlist entry the program cannot read
        SelectionFailed,     // the chosen playlist could not be opened
    };
    Kind kind = Kind::Unreachable;
    QString message;
    // The portal address that was tried, without query or user info.
    QString portalAddress;
    // Where the user manages playlists (the portal's web page).
    QString portalWebAddress;
};

// What the portal and playlist flows need from the app around them: the playlist list and the
// account expiry they keep up to date, the catalogue load, navigation, and where to tell the
// user that something went wrong. Only these operations, so the flows know no state holder.
class AppContext {
public:
    virtual ~AppContext() = default;
    // The device's playlists as last handed over; empty before the first list.
    virtual PlayListList playlists() const = 0;
    virtual void updatePlaylists(PlayListList playlists) = 0;
    // The first selection after authentication has chosen this playlist already: record it.
    virtual void markSelected(const QString& playlistId) = 0;
    // Selects through the state holder; yields once the selection has finished, whether it
    // worked.
    virtual QCoro::Task<bool> selectPlaylist(QString playlistId) = 0;
    // The active playlist ("" before the first selection).
    virtual QString selectedPlaylistId() const = 0;
    // The active account's expiry as the server sent it ("" for none).
    virtual QString expireAt() const = 0;
    virtual void updateExpired(const QString& expireAt) = 0;
    // ContentBloc.loadContents: empty m3uUrl for an Xtream Codes account.
    virtual void loadContents(const QString& m3uUrl) = 0;
    // ContentBloc.clear: no playlist is left to show.
    virtual void clearContents() = 0;
    // Shows the home screen as the only screen.
    virtual void showHomeScreen() = 0;
    virtual void reportProblem(const StartupProblem& problem) = 0;
};

// An Xtream Codes account as read from a playlist URL. User and password are plain (decoded)
// texts.
struct XtreamSource {
    QString host;
    QString user;
    QString password;
};

// Reads the account from one of the three URL forms (query with username= and password=, path
// with /playlist/user/password/, anything else as a bare host). Nothing when a query-form URL
// is not a valid URL.
std::optional<XtreamSource> parseXtreamSource(const QString& url);
// host + "/player_api.php?username=" + user + "&password=" + password, the two values
// percent-encoded so that no character of theirs can change the URL.
QString xtreamApiUrl(const XtreamSource& source);
// "m3u8" when any "output=" value of the URL is "hls" or "m3u8" (wherever it stands, whatever
// pairs follow it), else "ts".
QString liveExtensionOf(const QString& url);

// Judges an account login answer by its body's shape (see loginResultFromBody).
LoginResult loginResultFrom(const HttpResponse& response);

struct PortalAnswer {
    std::optional<QJsonObject> payload; // the decoded answer
    std::optional<StartupProblem> problem;
};

// Judges the portal's authentication answer: a JSON object whose "data" decodes to an object
// with text (or absent) "device_key" and "mac_address".
PortalAnswer portalAnswerFrom(const HttpResponse& response, const QString& portalAddress,
                              const DataEncodeRepository& encoder);
// The authentication request before scrambling: the device id travels only as Base64.
QJsonObject authenticationRequest(const QString& deviceId);

// "general" for an M3U address, "xc" for an Xtream Codes account.
enum class PlaylistKind { M3u, Xtream };
// The add/change request's JSON text before scrambling, members in the portal's order; an empty
// id adds.
QByteArray editPlaylistRequest(const QString& deviceId, const QString& macAddress,
                               const QString& playlistId, const QString& name, const QString& url,
                               PlaylistKind kind);
QByteArray deletePlaylistRequest(const QString& deviceId, const QString& macAddress,
                                 const QString& playlistId);
// The saved playlist from an add/change answer; nothing for any other answer.
std::optional<PlayListModel> savedPlaylistFrom(const HttpResponse& response);
// Only a JSON boolean true in "status" says the portal deleted the playlist.
bool deletedFrom(const HttpResponse& response);

// Portal authentication, choice of the active playlist and detection of its kind.
class PlaylistRepository {
public:
    PlaylistRepository(StorageRepository& storage, UtilRepository& util,
                       DataEncodeRepository& encoder);

    // Authenticates and starts loadData without waiting for it. Every failure goes to the
    // context as a problem; yields whether the portal's answer was accepted.
    QCoro::Task<bool> load(AppContext& context);
    // The request alone: no state is changed.
    QCoro::Task<PortalAnswer> requestAuthentication();
    // Applies the decoded answer: languages, then the playlists, then (50 ms later) the first
    // selection, which it does not wait for. False when the answer could not be applied.
    QCoro::Task<bool> loadData(AppContext& context, QJsonObject payload);

    // Chooses a playlist (empty id: the remembered one), opens its box, detects its kind and
    // starts the catalogue load; the first selection after authentication also shows the home
    // screen five seconds after it began. False when nothing was selected.
    QCoro::Task<bool> select(AppContext& context, QString playlistId, bool isFirst);
    void setStreamFormat(const QString& url);
    QCoro::Task<bool> checkIsXtreme(AppContext& context, QString url);
    QCoro::Task<bool> login(AppContext& context);
    // The login request alone, for callers that only want to know the answer.
    QCoro::Task<LoginResult> loginAccount(QString apiUrl);

    // Adds (empty id) or changes a playlist at the portal and hands the new list over; the first
    // playlist added is selected, and a changed active playlist is selected again so that its
    // new address is used. False on any failure; the list is then unchanged.
    QCoro::Task<bool> editPlaylist(AppContext& context, QString playlistId, QString name,
                                   QString url, PlaylistKind kind);
    // Deletes a playlist at the portal, closes its box and hands the shorter list over; the
    // active playlist's neighbour becomes active, or the catalogue empties with the last one.
    QCoro::Task<bool> deletePlaylist(AppContext& context, QString playlistId);

    HttpClient& http() { return http_; }

private:
    // What a selection changes before it can fail.
    struct PreviousSelection {
        QString playlistId; // the active playlist ("" before the first selection)
        QString recentPlaylistId;
        QString boxName; // the open playlist box ("" for none)
        QString liveExtension;
    };
    // Puts it back; the sentence that tells the user which playlist stays active ("" for none).
    QCoro::Task<QString> restoreSelection(PreviousSelection previous, PlayListList playlists);
    void applySource(const XtreamSource& source);
    // POSTs {"data": scrambled request} to the portal.
    QCoro::Task<HttpResponse> postToPortal(QString path, QByteArray request);

    HttpClient http_;
    StorageRepository& storage_;
    UtilRepository& util_;
    DataEncodeRepository& encoder_;
};

} // namespace lumora
