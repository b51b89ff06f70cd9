#pragma once

#include "views/screen/screen_model.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// The add/change form without its pixels: its keys, the address an Xtream Codes login makes, the
// fields an existing Xtream Codes address gives back, and the portal request with its toasts.
class EditPlaylistModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
public:
    // What can have the keys, top to bottom: the header's back button, the kind tabs, the four
    // fields (the last two only for Xtream Codes) and the submit button; NoStop while none has.
    enum Stop {
        NoStop = -1,
        BackStop,
        TabsStop,
        NameStop,
        UrlStop,
        UserStop,
        PasswordStop,
        SubmitStop
    };
    Q_ENUM(Stop)

    explicit EditPlaylistModel(QObject* parent = nullptr);

    // The form's keys from the stop that has them: Escape asks to close; Left and Right on the
    // tabs pick the kind; Up and Down move between the stops as they stand on the form (the
    // Xtream Codes fields only while that kind is picked). True when the key was used.
    Q_INVOKABLE bool handleKey(int key, lumora::EditPlaylistModel::Stop from, bool xtream);

    bool working() const { return working_; }

    // server + "/get.php?username=" + user + "&password=" + password, the two values
    // percent-encoded so that "&", "#" or a space stays part of them.
    Q_INVOKABLE static QString xtreamUrl(const QString& server, const QString& user,
                                         const QString& password);
    // For an address of the form server + "/get.php?" + username and password: "server",
    // "user" and "password" (decoded); an empty map for any other address.
    Q_INVOKABLE static QVariantMap xtreamFields(const QString& url);
    // The address an edited Xtream Codes form sends: like xtreamUrl, but every pair of the
    // playlist's address the form does not show ("&type=m3u&output=m3u8") stays as it was, and so
    // does the spelling of a user name or password left unchanged. A `previous` address that is
    // not of the Xtream Codes form gives xtreamUrl.
    Q_INVOKABLE static QString editedXtreamUrl(const QString& previous, const QString& server,
                                               const QString& user, const QString& password);

    // Sends the form (playlistId empty: add); `finished` tells whether the portal saved it.
    Q_INVOKABLE void submit(const QString& playlistId, const QString& name, const QString& url,
                            bool xtream);

signals:
    void workingChanged();
    void finished(bool ok);
    void focusRequested(lumora::EditPlaylistModel::Stop stop);
    void kindRequested(bool xtream);
    void closeRequested();

private:
    QCoro::Task<> send(QString playlistId, QString name, QString url, bool xtream);

    bool working_ = false;
};

} // namespace lumora
