/*
 * Signs the device in at the playlist portal, takes over the languages and playlists it sends, and
 * makes one playlist the active one. load() authenticates and starts loadData(), which hands the
 * playlists to the AppContext and starts select(). select() opens the playlist's box, tries its
 * address as an Xtream account and treats it as M3U if the login fails; when a step stops it,
 * restoreSelection() puts the former playlist back. Edits and deletions go to the portal first and
 * reach the local list only after it confirms them. Account, stream format and device data are
 * shared through AppGlobals.
 */
#include "repositories/playlist_repository.h"

#include "repositories/data_encode_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/logger.h"
#include "shared/utils/strings.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace lumora {
namespace {

// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
const Logger& log() {
    static const Logger logger(QStringLiteral("PlaylistRepository"));
    return logger;
}

constexpr auto kHandOverPause = 50ms;
constexpr auto kHomeScreenDelay = 5000ms;

using Kind = StartupProblem::Kind;

// QCoro's sleep uses a coarse timer, which may fire up to 5 % early: the home screen would come
// a quarter second before its five seconds.
QCoro::Task<> sleepPrecisely(std::chrono::milliseconds timeout) {
    // The timer is a local of the coroutine, so it lives in the frame and survives the suspension
    // until it fires.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(timeout);
    co_await timer;
}

StartupProblem problem(Kind kind, QString message, QString portalAddress = {}) {
    StartupProblem p;
    p.kind = kind;
    p.message = std::move(message);
    p.portalAddress = std::move(portalAddress);
    return p;
}

// Trailing slashes are cut so that callers can append a path that begins with one. The address is
// read afresh on each call, and an empty result means that no portal is configured.
QString portalBase() {
    QString base = AppGlobals::instance().baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString quoted(const QString& title) {
    return QStringLiteral("\u201C") + title + QStringLiteral("\u201D");
}

QString percentEncoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Undoes percent escapes only: "%20" becomes a space, but a "+" stays a "+".
QString percentDecoded(const QString& value) {
    return QUrl::fromPercentEncoding(value.toUtf8());
}

// Scheme, host and port only: paths of playlist URLs may carry tokens too.
QString originOf(const QString& url) {
    return QUrl(url)
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}

StartupProblem noPlaylistsProblem(const QString& webAddress) {
    StartupProblem p = problem(
        Kind::NoPlaylists,
        QStringLiteral("This device has no playlist yet. Add one on the playlist portal's web "
                       "page with the MAC address and device key below, then press Retry."),
        redactedUrl(QUrl(portalBase())));
    // The portal's own web address wins. Without one the base address with a single slash at its
    // end is shown.
    p.portalWebAddress = webAddress.isEmpty() ? portalBase() + QLatin1Char('/') : webAddress;
    return p;
}

StartupProblem noPortalAddressProblem() {
    return problem(
        Kind::NoPortalAddress,
        QStringLiteral("This copy of Lumora has no playlist portal address configured."));
}

std::optional<StartupProblem> transportProblem(const HttpResponse& response,
                                               const QString& address) {
    // A time-out is tested first so that it gets its own message instead of the general one for an
    // unreachable portal. The HTTP status is looked at last, since it means something only once an
    // answer has come.
    if (response.timedOut)
        return problem(Kind::TimedOut,
                       QStringLiteral("The playlist portal did not answer within 5 seconds."),
                       address);
    if (!response.answered())
        return problem(Kind::Unreachable,
                       QStringLiteral("Lumora cannot reach the playlist portal. Check the "
                                      "internet connection."),
                       address);
    if (!response.ok())
        return problem(Kind::HttpError,
                       QStringLiteral("The playlist portal answered with an error (HTTP %1). "
                                      "Try again later.")
                           .arg(response.status),
                       address);
    return std::nullopt;
}

// Gives the body only if the response is marked as JSON, parses without error and has an object at
// its top. A valid array or a bare text gives nullopt just as broken JSON does.
std::optional<QJsonObject> jsonObjectBody(const HttpResponse& response) {
    if (!response.isJson())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

// ---- URL forms -------------------------------------------------------------------------------

std::optional<XtreamSource> parseXtreamSource(const QString& url) {
    // Three forms are tried in turn: an address with username and password in its query, one with
    // "/playlist/user/password" in its path, and anything else. Only the first can give nullopt,
    // when QUrl rejects the address.
    XtreamSource source;
    // Panels spell the keys in any case ("USERNAME=", "Password=").
    if (url.contains(QLatin1String("username="), Qt::CaseInsensitive) &&
        url.contains(QLatin1String("password="), Qt::CaseInsensitive)) {
        const QUrl parsed(url, QUrl::TolerantMode);
        if (!parsed.isValid())
            return std::nullopt;
        // What stays is scheme, host and port, so "/get.php" and the whole query are gone before
        // xtreamApiUrl() appends its own path.
        source.host = parsed.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                      QUrl::RemoveFragment);
        QSet<QString> seen;
        const auto items = QUrlQuery(parsed).queryItems(QUrl::FullyDecoded);
        for (const auto& [key, value] : items) {
            // One entry per distinct key, carrying the first value given for it.
            if (seen.contains(key))
                continue;
            // The key is marked before the value is tested, so an empty first value still claims
            // it: in "username=&username=bob" the second entry is skipped and the user stays
            // empty. Keys that differ in case count as distinct here.
            seen.insert(key);
            if (value.isEmpty())
                continue;
            if (key.compare(QLatin1String("username"), Qt::CaseInsensitive) == 0)
                source.user = value;
            else if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
                source.password = value;
        }
        return source;
    }
    const QString marker = QStringLiteral("/playlist/");
    if (const qsizetype at = url.indexOf(marker); at >= 0) {
        source.host = url.left(at);
        // For "/playlist/bob/pw/x" the pieces are "bob", "pw" and "x", and the third is ignored.
        // value() gives an empty string for a missing piece, so a path without a password does not
        // fail.
        const QStringList pieces = url.mid(at + marker.size()).split(QLatin1Char('/'));
        source.user = percentDecoded(pieces.value(0));
        source.password = percentDecoded(pieces.value(1));
        return source;
    }
    // Any other address is kept whole as the host, with no user and no password. select() still
    // tries a login with it, and the empty user later tells it that the address carried no
    // account.
    source.host = url;
    return source;
}

// User and password are held decoded, so they are escaped again here. An "&" or "=" inside a
// password would otherwise split the query.
QString xtreamApiUrl(const XtreamSource& source) {
    return source.host + QStringLiteral("/player_api.php?username=") + percentEncoded(source.user) +
           QStringLiteral("&password=") + percentEncoded(source.password);
}

QString liveExtensionOf(const QString& url) {
    // Each value ends at the next pair, a fragment or a further "output=".
    const QLatin1String marker("output=");
    // Looks at one "output=" after another until a value means HLS. In "output=ts&output=hls" the
    // first value is "ts" and the search goes on; the second is "hls", which gives "m3u8". If none
    // fits, the result is "ts".
    for (qsizetype at = url.indexOf(marker); at >= 0; at = url.indexOf(marker, at + 1)) {
        QStringView value = QStringView(url).mid(at + marker.size());
        qsizetype end = value.size();
        for (QChar stop : {QLatin1Char('&'), QLatin1Char('#')})
            if (const qsizetype i = value.indexOf(stop); i >= 0)
                end = std::min(end, i);
        if (const qsizetype i = value.indexOf(marker); i >= 0)
            end = std::min(end, i);
        value = value.left(end);
        if (value.compare(QLatin1String("hls"), Qt::CaseInsensitive) == 0 ||
            value.compare(QLatin1String("m3u8"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("m3u8");
    }
    return QStringLiteral("ts");
}

// A failed request becomes a result that is not ok and keeps only whether it timed out. select()
// needs that difference: a time-out can stop a selection, while another failure leads to M3U.
LoginResult loginResultFrom(const HttpResponse& response) {
    if (!response.ok()) {
        LoginResult failed;
        failed.timedOut = response.timedOut;
        return failed;
    }
    return loginResultFromBody(response.body);
}

// ---- repository ------------------------------------------------------------------------------

PlaylistRepository::PlaylistRepository(StorageRepository& storage, UtilRepository& util,
                                       DataEncodeRepository& encoder)
    : storage_(storage), util_(util), encoder_(encoder) {
    // The client has a single inactivity limit for both directions, so it gets the larger of the
    // two settings. The smaller one could cut off the direction that is allowed more time.
    const RequestOptions options = util_.requestOptions();
    http_.setInactivityTimeoutMs(std::max(options.sendTimeoutMs, options.receiveTimeoutMs));
}

PortalAnswer portalAnswerFrom(const HttpResponse& response, const QString& portalAddress,
                              const DataEncodeRepository& encoder) {
    if (auto failed = transportProblem(response, portalAddress))
        return PortalAnswer{std::nullopt, std::move(failed)};
    // Prepared once because every check below ends in the same problem: no JSON object, no text
    // under "data", a text that cannot be decoded, or decoded content that is not an object.
    const PortalAnswer unreadable{
        std::nullopt,
        problem(Kind::UnreadableAnswer,
                QStringLiteral("The playlist portal sent an answer Lumora cannot read."),
                portalAddress)};
    const auto body = jsonObjectBody(response);
    if (!body)
        return unreadable;
    const QJsonValue data = body->value(QLatin1String("data"));
    if (!data.isString())
        return unreadable;
    std::optional<QJsonValue> decoded;
    try {
        decoded = encoder.customDecode(data.toString());
    } catch (const DataEncodeError&) {
        return unreadable;
    }
    if (!decoded || !decoded->isObject())
        return unreadable;
    const QJsonObject payload = decoded->toObject();
    // A missing or null key is accepted and later read as an empty string. A number or an object
    // in its place means that the answer is not in the expected form, and the whole answer is
    // refused.
    const auto textOrAbsent = [&](const char* key) {
        const QJsonValue v = payload.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() || v.isString();
    };
    if (!textOrAbsent("device_key") || !textOrAbsent("mac_address"))
        return unreadable;
    return PortalAnswer{payload, std::nullopt};
}

// The device id is base64 text inside the request. The request as a whole is encoded once more by
// requestAuthentication() before it is sent.
QJsonObject authenticationRequest(const QString& deviceId) {
    return QJsonObject{
        {QStringLiteral("app_device_id"), QString::fromLatin1(deviceId.toUtf8().toBase64())},
        {QStringLiteral("app_type"), QStringLiteral("windows")},
        {QStringLiteral("version"), QStringLiteral("1.0.0")},
    };
}

QCoro::Task<PortalAnswer> PlaylistRepository::requestAuthentication() {
    const QString base = portalBase();
    if (base.isEmpty())
        co_return PortalAnswer{std::nullopt, noPortalAddressProblem()};
    const QUrl url(base + QLatin1String("/authenticate"));
    const QString encoded = encoder_.customEncode(
        QString::fromUtf8(QJsonDocument(authenticationRequest(AppGlobals::instance().deviceId))
                              .toJson(QJsonDocument::Compact)));
    // The portal gets the encoded request as the text of one "data" member, the same envelope that
    // portalAnswerFrom() unpacks from its answer.
    QJsonObject body;
    body.insert(QLatin1String("data"), encoded);
    const HttpResponse response = co_await http_.postJson(url, body);
    co_return portalAnswerFrom(response, redactedUrl(url), encoder_);
}

QCoro::Task<bool> PlaylistRepository::load(AppContext& context) {
    const PortalAnswer answer = co_await requestAuthentication();
    if (answer.problem) {
        log().warning(QStringLiteral("authentication failed at %1: %2")
                          .arg(answer.problem->portalAddress, answer.problem->message));
        context.reportProblem(*answer.problem);
        co_return false;
    }
    // These are set before loadData() starts, since later requests to the portal identify the
    // device by them. Missing keys leave empty strings.
    auto& globals = AppGlobals::instance();
    globals.deviceKey = answer.payload->value(QLatin1String("device_key")).toString();
    globals.macAddress = answer.payload->value(QLatin1String("mac_address")).toString();
    log().info(QStringLiteral("authenticated at %1").arg(redactedUrl(QUrl(portalBase()))));
    // Runs on by itself; the selection it starts ends on the home screen.
    QCoro::Task<bool> applying = loadData(context, *answer.payload);
    // Dropping a QCoro task does not cancel it. True therefore means only that authentication
    // succeeded, and the context has to outlive the work still running.
    Q_UNUSED(applying);
    co_return true;
}

// The payload is taken by value because the caller does not wait: the copy in the coroutine frame
// stays valid after load() has returned.
QCoro::Task<bool> PlaylistRepository::loadData(AppContext& context, QJsonObject payload) {
    auto& globals = AppGlobals::instance();
    const QJsonValue languages = payload.value(QLatin1String("languages"));
    // Without a language list the language in force and its words stay as they are. A value that
    // is not an array is read as an empty list instead, which leads to "en" without any words.
    if (!languages.isUndefined() && !languages.isNull()) {
        QVariantList stored;
        for (const QJsonValue& language : languages.toArray())
            stored.append(language.toObject().toVariantMap());
        storage_.saveCoreListData(stored);
        QString code = storage_.getCoreData(storage_keys::languageCode);
        const auto offered = [&](const QString& c) {
            for (const QVariant& language : stored) {
                if (language.toMap().value(QStringLiteral("code")).toString() == c)
                    return true;
            }
            return false;
        };
        // A stored choice that the portal no longer offers is replaced for good: with "de" stored
        // and only "en" and "fr" on offer, "en" is saved and used.
        if (code.isEmpty() || !offered(code)) {
            code = QStringLiteral("en");
            storage_.saveCoreData(storage_keys::languageCode, code);
        }
        globals.languageCode = code;
        // Without even English on offer every text shows its built-in default.
        QVariantMap words;
        for (const QVariant& language : stored) {
            const QVariantMap map = language.toMap();
            if (map.value(QStringLiteral("code")).toString() == code) {
                words = map.value(QStringLiteral("words")).toMap();
                break;
            }
        }
        LanguageStrings::replace(std::move(words));
    }

    // Built even when playlists exist, because the web address worked out in it is also needed in
    // the globals.
    const StartupProblem noPlaylists =
        noPlaylistsProblem(payload.value(QLatin1String("portal_url")).toString());
    globals.portalWebAddress = noPlaylists.portalWebAddress;

    const QJsonValue urls = payload.value(QLatin1String("urls"));
    // A missing list leaves the context's playlists untouched, while an empty one, handled further
    // down, clears them. Both end in the same problem.
    if (urls.isUndefined() || urls.isNull()) {
        context.reportProblem(noPlaylists);
        co_return false;
    }
    PlayListList playlists;
    try {
        // One unreadable entry rejects the whole list: the exception leaves the loop before the
        // context has been given anything, so no half-read list can show up.
        if (!urls.isArray())
            throw json::RecordError("\"urls\" is not a list");
        for (const QJsonValue& entry : urls.toArray())
            playlists.append(PlayListModel(entry.toObject()));
    } catch (const json::RecordError& e) {
        log().warning(
            QStringLiteral("unreadable playlist list: %1").arg(QString::fromUtf8(e.what())));
        context.reportProblem(
            problem(Kind::UnreadablePlaylists,
                    QStringLiteral("The playlist portal sent a playlist Lumora cannot read."),
                    redactedUrl(QUrl(portalBase()))));
        co_return false;
    }
    if (playlists.isEmpty()) {
        context.updatePlaylists(playlists);
        context.reportProblem(noPlaylists);
        co_return false;
    }
    context.updatePlaylists(std::move(playlists));
    // The selection reads the list back from the state holder.
    co_await QCoro::sleepFor(kHandOverPause);
    QCoro::Task<bool> selecting = select(context, QString(), true);
    Q_UNUSED(selecting);
    co_return true;
}

void PlaylistRepository::setStreamFormat(const QString& url) {
    AppGlobals::instance().liveExtension = liveExtensionOf(url);
}

void PlaylistRepository::applySource(const XtreamSource& source) {
    auto& globals = AppGlobals::instance();
    globals.xtreamHost = source.host;
    globals.xtreamUser = source.user;
    globals.xtreamPassword = source.password;
    globals.xtreamApiUrl = xtreamApiUrl(source);
}

// The account goes into the globals before the login because login() takes its address from there.
QCoro::Task<bool> PlaylistRepository::checkIsXtreme(AppContext& context, QString url) {
    const auto source = parseXtreamSource(url);
    if (!source)
        co_return false;
    applySource(*source);
    co_return co_await login(context);
}

// Touches neither the globals nor the context, which lets select() try an account before it
// commits to it.
QCoro::Task<LoginResult> PlaylistRepository::loginAccount(QString apiUrl) {
    const HttpResponse response = co_await http_.get(QUrl(apiUrl));
    co_return loginResultFrom(response);
}

QCoro::Task<bool> PlaylistRepository::login(AppContext& context) {
    const LoginResult result = co_await loginAccount(AppGlobals::instance().xtreamApiUrl);
    if (result.ok && result.expireAt)
        context.updateExpired(*result.expireAt);
    co_return result.ok;
}

// Nothing is shown as selected until the box is open, the address is valid and the login has not
// timed out. The stream format, the recent playlist id and the box change earlier, so each failure
// after that point must go through restoreSelection() before it is reported.
QCoro::Task<bool> PlaylistRepository::select(AppContext& context, QString playlistId,
                                             bool isFirst) {
    QElapsedTimer started;
    started.start();
    // A copy of the list stays in the frame. The reference to its first entry below would
    // otherwise dangle if the context's list changed during an await.
    const PlayListList playlists = context.playlists();
    const QString portal = redactedUrl(QUrl(portalBase()));
    if (playlists.isEmpty()) {
        context.reportProblem(noPlaylistsProblem(QString()));
        co_return false;
    }
    const PlayListModel& fallback = playlists.first();
    // The id asked for comes first, then the one stored as recent, then the first playlist. An id
    // that matches no playlist also ends at the first one, because chosen starts out as the
    // fallback.
    QString wanted = playlistId;
    if (wanted.isEmpty())
        wanted = storage_.getCoreData(storage_keys::recentPlaylistId);
    if (wanted.isEmpty())
        wanted = fallback.id;
    PlayListModel chosen = fallback;
    for (const PlayListModel& p : playlists) {
        if (p.id == wanted) {
            chosen = p;
            break;
        }
    }

    // A selection that fails puts the playlist in force before it back, so that history goes to
    // that playlist's box and the next start opens it.
    const PreviousSelection previous{
        context.selectedPlaylistId(), storage_.getCoreData(storage_keys::recentPlaylistId),
        storage_.dataStorageName(), AppGlobals::instance().liveExtension};
    // From here on shared state changes, so the former values must have been captured above; taken
    // later, previous would hold the new playlist's format and id.
    setStreamFormat(chosen.url);
    storage_.saveCoreData(storage_keys::recentPlaylistId, chosen.id);
    // C++ allows no co_await inside a catch block. The handler therefore only notes the failure,
    // and the restore is awaited after it.
    bool boxOpened = true;
    try {
        co_await storage_.initDataStroage(chosen.id);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("cannot open the box of playlist %1: %2")
                          .arg(chosen.id, QString::fromUtf8(e.what())));
        boxOpened = false;
    }
    if (!boxOpened) {
        const QString kept = co_await restoreSelection(previous, playlists);
        // The store failed, not the portal: the message names the file, and no portal address.
        context.reportProblem(problem(
            Kind::SelectionFailed,
            QStringLiteral("Lumora cannot open its store file %1 for playlist %2. Check that the "
                           "disk has room and the folder can be written.%3")
                .arg(storage_.store().pathOf(chosen.id), quoted(chosen.title), kept)));
        co_return false;
    }

    const auto source = parseXtreamSource(chosen.url);
    if (!source) {
        log().warning(QStringLiteral("playlist %1 has no valid address").arg(chosen.id));
        const QString kept = co_await restoreSelection(previous, playlists);
        context.reportProblem(problem(
            Kind::SelectionFailed,
            QStringLiteral("The address of playlist %1 is not a valid URL. Correct it on the "
                           "playlist portal.%2")
                .arg(quoted(chosen.title), kept),
            portal));
        co_return false;
    }
    // The login runs on a locally built address, so the globals still describe the former account
    // while the outcome is open.
    const LoginResult login = co_await loginAccount(xtreamApiUrl(*source));
    // A playlist address with an account in it whose login got no answer in time is a failed
    // login, not an M3U playlist: read as one, the account would lose its guide and catch-up
    // until the next start. The playlist before it stays active, with its box and its account.
    if (login.timedOut && !source->user.isEmpty()) {
        log().warning(QStringLiteral("login for playlist %1 got no answer in time").arg(chosen.id));
        const QString kept = co_await restoreSelection(previous, playlists);
        context.reportProblem(problem(
            Kind::TimedOut,
            QStringLiteral("The server of playlist %1 did not answer the login in time. Try "
                           "again later.%2")
                .arg(quoted(chosen.title), kept),
            portal));
        co_return false;
    }
    // Recorded only once nothing can stop the selection any more.
    if (isFirst)
        context.markSelected(chosen.id);
    // Only now does the new account replace the former one in the globals, together with its
    // expiry and type, before the contents are requested.
    applySource(*source);
    if (login.ok && login.expireAt)
        context.updateExpired(*login.expireAt);
    else if (!context.expireAt().isEmpty())
        // The expiry shown belongs to the active playlist: a playlist without one must not keep
        // the expiry of the account selected before it.
        context.updateExpired(QString());

    auto& globals = AppGlobals::instance();
    // Any login that is not ok makes the playlist M3U, including a time-out for an address without
    // an account. A refusal is noted only if the address named a user, since a plain M3U address
    // has no account to refuse.
    globals.isM3u = !login.ok;
    globals.loginRefused = login.refused && !source->user.isEmpty();
    log().info(QStringLiteral("selected playlist %1 as %2 (%3)")
                   .arg(chosen.id,
                        login.ok ? QStringLiteral("Xtream Codes") : QStringLiteral("M3U"),
                        originOf(source->host)));
    // An empty address stands for an Xtream playlist; an M3U playlist passes the address to read.
    context.loadContents(login.ok ? QString() : chosen.url);

    if (isFirst) {
        // The time already spent counts towards the five seconds: after 1,800 ms of work 3,200 ms
        // remain, and after 6,000 ms the difference is negative and the home screen comes at once.
        const auto left = kHomeScreenDelay - std::chrono::milliseconds(started.elapsed());
        if (left > 0ms)
            co_await sleepPrecisely(left);
        context.showHomeScreen();
    }
    co_return true;
}

QCoro::Task<QString> PlaylistRepository::restoreSelection(PreviousSelection previous,
                                                          PlayListList playlists) {
    // Undoes what select() changed before its checks were through. The returned sentence starts
    // with a space because it is appended to the problem's message, and it is empty if no playlist
    // was active before.
    AppGlobals::instance().liveExtension = previous.liveExtension;
    storage_.saveCoreData(storage_keys::recentPlaylistId, previous.recentPlaylistId);
    // Nothing is reopened if no box was open before, or if the former box is still the current
    // one, as when the new box could not be opened.
    if (!previous.boxName.isEmpty() && previous.boxName != storage_.dataStorageName()) {
        // It was open a moment ago; should it fail now, the one that stays open is logged.
        try {
            co_await storage_.initDataStroage(previous.boxName);
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("cannot open the box of playlist %1 again: %2")
                              .arg(previous.boxName, QString::fromUtf8(e.what())));
        }
    }
    if (previous.playlistId.isEmpty())
        co_return QString();
    for (const PlayListModel& p : playlists) {
        if (p.id == previous.playlistId)
            co_return QStringLiteral(" Playlist %1 stays active.").arg(quoted(p.title));
    }
    // The active playlist may be missing from the list by now, for instance after a change at the
    // portal, so the message does without its title.
    co_return QStringLiteral(" The playlist active before stays active.");
}

// ---- playlist changes -------------------------------------------------------------------------

namespace {

// A JSON text literal, escaped by QJsonDocument: ["…"] without its brackets.
QByteArray jsonText(const QString& value) {
    // For the value ab the array text is ["ab"], 6 bytes long; taking 4 bytes from position 1
    // leaves "ab" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A JSON object text with its members in the given order (QJsonObject would sort them).
QByteArray orderedObject(const QList<std::pair<QString, QString>>& members) {
    QByteArray text = "{";
    for (const auto& [key, value] : members) {
        // A length of 1 means that only the opening brace is there, so the first member gets no
        // comma before it.
        if (text.size() > 1)
            text += ',';
        text += jsonText(key) + ':' + jsonText(value);
    }
    return text + '}';
}

QString base64Of(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

// An empty playlist id asks for a new playlist, any other for a change to that one. The members
// keep the order written here, and only the device id is base64.
QByteArray editPlaylistRequest(const QString& deviceId, const QString& macAddress,
                               const QString& playlistId, const QString& name, const QString& url,
                               PlaylistKind kind) {
    return orderedObject({
        {QStringLiteral("app_device_id"), base64Of(deviceId)},
        {QStringLiteral("app_type"), QStringLiteral("windows")},
        {QStringLiteral("mac_address"), macAddress},
        {QStringLiteral("playlist_id"), playlistId},
        {QStringLiteral("playlist_name"), name},
        {QStringLiteral("playlist_url"), url},
        {QStringLiteral("playlist_type"),
         kind == PlaylistKind::Xtream ? QStringLiteral("xc") : QStringLiteral("general")},
    });
}

QByteArray deletePlaylistRequest(const QString& deviceId, const QString& macAddress,
                                 const QString& playlistId) {
    return orderedObject({
        {QStringLiteral("app_device_id"), base64Of(deviceId)},
        {QStringLiteral("app_type"), QStringLiteral("windows")},
        {QStringLiteral("mac_address"), macAddress},
        {QStringLiteral("playlist_id"), playlistId},
    });
}

// The saved record is the body itself, not an encoded text under "data" as in the authentication
// answer. A failed request and a record that cannot be read both give nullopt.
std::optional<PlayListModel> savedPlaylistFrom(const HttpResponse& response) {
    if (!response.ok())
        return std::nullopt;
    const auto body = jsonObjectBody(response);
    if (!body)
        return std::nullopt;
    try {
        return PlayListModel(*body);
    } catch (const json::RecordError&) {
        return std::nullopt;
    }
}

bool deletedFrom(const HttpResponse& response) {
    if (!response.ok())
        return false;
    const auto body = jsonObjectBody(response);
    if (!body)
        return false;
    // Only a JSON true counts as deleted. A 1 or the text "true" is taken as a refusal, so the
    // playlist stays in the local list.
    const QJsonValue status = body->value(QLatin1String("status"));
    return status.isBool() && status.toBool();
}

// Path and request are taken by value so that they last as long as the coroutine. The path must
// begin with a slash, because portalBase() ends without one.
QCoro::Task<HttpResponse> PlaylistRepository::postToPortal(QString path, QByteArray request) {
    const QString encoded = encoder_.customEncode(QString::fromUtf8(request));
    QJsonObject body;
    body.insert(QLatin1String("data"), encoded);
    co_return co_await http_.postJson(QUrl(portalBase() + path), body);
}

QCoro::Task<bool> PlaylistRepository::editPlaylist(AppContext& context, QString playlistId,
                                                   QString name, QString url, PlaylistKind kind) {
    if (portalBase().isEmpty())
        co_return false;
    const auto& globals = AppGlobals::instance();
    const HttpResponse response = co_await postToPortal(
        QStringLiteral("/playlists"),
        editPlaylistRequest(globals.deviceId, globals.macAddress, playlistId, name, url, kind));
    const auto saved = savedPlaylistFrom(response);
    if (!saved) {
        log().warning(
            QStringLiteral("the portal did not save the playlist (HTTP %1)").arg(response.status));
        co_return false;
    }
    // Read after the await, so that changes made to the list while the portal was answering are
    // not overwritten with an older copy.
    PlayListList playlists = context.playlists();
    if (playlistId.isEmpty()) {
        playlists.append(*saved);
    } else {
        auto it = std::find_if(playlists.begin(), playlists.end(),
                               [&](const PlayListModel& p) { return p.id == playlistId; });
        if (it == playlists.end())
            co_return false;
        *it = *saved;
    }
    // The size is taken after the append, so 1 means that the list was empty before. Adding to a
    // longer list leaves the active playlist alone.
    const bool firstAdded = playlistId.isEmpty() && playlists.size() == 1;
    const bool activeChanged = !playlistId.isEmpty() && playlistId == context.selectedPlaylistId();
    // The list goes in before the selection starts, so that the new or changed record can be found
    // there by its id.
    context.updatePlaylists(playlists);
    if (firstAdded || activeChanged) {
        // Runs on in the state holder; the catalogue loads in the background.
        QCoro::Task<bool> selecting = context.selectPlaylist(saved->id);
        Q_UNUSED(selecting);
    }
    co_return true;
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(AppContext& context, QString playlistId) {
    if (portalBase().isEmpty())
        co_return false;
    const auto& globals = AppGlobals::instance();
    const HttpResponse response = co_await postToPortal(
        QStringLiteral("/playlists/delete"),
        deletePlaylistRequest(globals.deviceId, globals.macAddress, playlistId));
    if (!deletedFrom(response)) {
        log().warning(QStringLiteral("the portal did not delete playlist %1 (HTTP %2)")
                          .arg(playlistId)
                          .arg(response.status));
        co_return false;
    }
    // Reached only after the portal has confirmed the deletion; after a refusal the playlist keeps
    // its box.
    storage_.closeDataStorage(playlistId);
    PlayListList playlists = context.playlists();
    // The position is worked out as a distance from the start, so an id that is not found gives
    // the size of the list.
    const auto at = std::find_if(playlists.cbegin(), playlists.cend(),
                                 [&](const PlayListModel& p) { return p.id == playlistId; }) -
                    playlists.cbegin();
    if (at == playlists.size())
        co_return false;
    if (playlistId == context.selectedPlaylistId()) {
        if (playlists.size() < 2) {
            context.clearContents();
        } else {
            // The playlist before the deleted one takes over, or the second if the first is
            // deleted: index 2 of 4 gives 1, index 0 gives 1. Its id is passed on, which the
            // removal below does not change as it would an index.
            const QString neighbour = playlists.at(at == 0 ? 1 : at - 1).id;
            QCoro::Task<bool> selecting = context.selectPlaylist(neighbour);
            Q_UNUSED(selecting);
        }
    }
    playlists.removeAt(at);
    context.updatePlaylists(std::move(playlists));
    co_return true;
}

} // namespace lumora
