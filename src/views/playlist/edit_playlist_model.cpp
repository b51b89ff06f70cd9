/*
 * Turns key presses on the form into signals, converts between an Xtream Codes login and its
 * address, and sends the form through the playlist repository. The key and address methods keep no
 * state: the caller passes in the focused stop and the field values each time. submit() starts the
 * send() coroutine, and working_ blocks a second one until the first has its answer.
 */
#include "views/playlist/edit_playlist_model.h"

#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "views/my_app.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace lumora {

EditPlaylistModel::EditPlaylistModel(QObject* parent) : ScreenModel(parent) {}

bool EditPlaylistModel::handleKey(int key, Stop from, bool xtream) {
    if (key == Qt::Key_Escape) {
        emit closeRequested();
        return true;
    }
    const bool up = key == Qt::Key_Up;
    if (from == TabsStop && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        emit kindRequested(key == Qt::Key_Right);
        return true;
    }
    if (!up && key != Qt::Key_Down)
        return false;
    Stop to = from;
    // The fields are walked as two columns, name above user and url above password. With Xtream
    // Codes picked, Down from NameStop gives UserStop and from UrlStop gives PasswordStop;
    // otherwise both go to SubmitStop. Up from SubmitStop returns to the left column.
    switch (from) {
    case NoStop:
        return false;
    case BackStop:
        to = up ? BackStop : TabsStop;
        break;
    case TabsStop:
        to = up ? BackStop : NameStop;
        break;
    case NameStop:
        to = up ? TabsStop : xtream ? UserStop : SubmitStop;
        break;
    case UrlStop:
        to = up ? TabsStop : xtream ? PasswordStop : SubmitStop;
        break;
    case UserStop:
        to = up ? NameStop : SubmitStop;
        break;
    case PasswordStop:
        to = up ? UrlStop : SubmitStop;
        break;
    case SubmitStop:
        if (!up)
            return false;
        to = xtream ? UserStop : NameStop;
        break;
    }
    // Only Up on BackStop maps to itself; the key then counts as unused.
    if (to == from)
        return false;
    emit focusRequested(to);
    return true;
}

QString EditPlaylistModel::xtreamUrl(const QString& server, const QString& user,
                                     const QString& password) {
    // Each value is escaped on its own before joining, so a user "a&b" becomes "a%26b" and cannot
    // start a new pair. The server goes in unchanged.
    return server + QStringLiteral("/get.php?username=") +
           QString::fromLatin1(QUrl::toPercentEncoding(user)) + QStringLiteral("&password=") +
           QString::fromLatin1(QUrl::toPercentEncoding(password));
}

QVariantMap EditPlaylistModel::xtreamFields(const QString& url) {
    const QString marker = QStringLiteral("/get.php?");
    const qsizetype at = url.indexOf(marker);
    // -1 means there is no marker, and 0 that no server stands before it.
    if (at <= 0)
        return {};
    const QUrlQuery query(url.mid(at + marker.size()));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // The first two pairs, as the form writes them.
    if (items.size() < 2 || items[0].first != QLatin1String("username") ||
        items[1].first != QLatin1String("password"))
        return {};
    return QVariantMap{{QStringLiteral("server"), url.left(at)},
                       {QStringLiteral("user"), items[0].second},
                       {QStringLiteral("password"), items[1].second}};
}

QString EditPlaylistModel::editedXtreamUrl(const QString& previous, const QString& server,
                                           const QString& user, const QString& password) {
    const QVariantMap fields = xtreamFields(previous);
    if (fields.isEmpty())
        return xtreamUrl(server, user, password);
    const QString marker = QStringLiteral("/get.php?");
    // Splitting the raw text instead of using decoded items keeps the spelling of untouched pairs.
    // Changing user "a" to "c" in "username=a&password=b&type=m3u" rewrites only the first pair.
    QStringList pairs = previous.mid(previous.indexOf(marker) + marker.size()).split(u'&');
    // xtreamFields found "username" and "password" as the first two non-empty pairs.
    pairs.removeAll(QString());
    if (fields.value(QStringLiteral("user")).toString() != user)
        pairs[0] = QStringLiteral("username=") + QString::fromLatin1(QUrl::toPercentEncoding(user));
    if (fields.value(QStringLiteral("password")).toString() != password)
        pairs[1] =
            QStringLiteral("password=") + QString::fromLatin1(QUrl::toPercentEncoding(password));
    return server + marker + pairs.join(u'&');
}

void EditPlaylistModel::submit(const QString& playlistId, const QString& name, const QString& url,
                               bool xtream) {
    if (working_)
        return;
    QCoro::Task<> task = send(playlistId, name, url, xtream);
    Q_UNUSED(task);
}

// The strings are taken by value because the coroutine outlives the references submit() was given.
QCoro::Task<> EditPlaylistModel::send(QString playlistId, QString name, QString url, bool xtream) {
    QPointer<EditPlaylistModel> self(this);
    UtilRepository& util = this->util();
    working_ = true;
    emit workingChanged();
    util.showProgressing();
    const bool ok = co_await playlistRepository().editPlaylist(
        app(), playlistId, name, url, xtream ? PlaylistKind::Xtream : PlaylistKind::M3u);
    // Until self is checked only locals are used, since the model may have been destroyed during
    // the wait.
    util.closeProgressing();
    const QString action = playlistId.isEmpty() ? QStringLiteral("add") : QStringLiteral("edit");
    util.showToast(ok ? QStringLiteral("Success to %1 playlist").arg(action)
                      : QStringLiteral("Failed to %1  playlist").arg(action));
    if (!self)
        co_return;
    // Cleared before finished(), so a handler of that signal can submit again.
    working_ = false;
    emit workingChanged();
    emit finished(ok);
}

} // namespace lumora
