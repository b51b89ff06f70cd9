// lumora-tool auth BASE_URL [--store DIR]: authenticates this machine at a playlist portal the
// way Lumora does and prints what came back: identity, languages, and each playlist with the
// kind Lumora would detect. Passwords are never printed.

#include "command.h"
#include "platform/store_directory.h"
#include "repositories/data_encode_repository.h"
#include "repositories/device_identity.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/user_bloc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>

namespace {

using namespace lumora;

// Lumora's own data directory, so the tool sends the identifier the program sends.
QString lumoraStoreDirectory() {
    // The application name is switched to Lumora only around prepareStoreDirectory, and the tool's
    // own name is put back before returning, so later code that reads the name sees the tool
    // again.
    const QString toolName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
    const QString dir = prepareStoreDirectory();
    QCoreApplication::setApplicationName(toolName);
    return dir;
}

// Turns a coroutine task into a blocking call: the continuation stores the value and ends a local
// event loop. The continuation captures result and loop by reference, so this frame must stay
// until it has run.
template <class T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> result;
    QEventLoop loop;
    auto done = task.then([&](T value) {
        result = std::move(value);
        loop.quit();
    });
    // A task that was already finished runs its continuation inside then(), and quitting a loop
    // that has not started has no effect. Without this test exec() would then wait forever.
    if (!result)
        loop.exec();
    return *result;
}

// Builds one output row. A URL that parses costs one blocking login request, so the running time
// grows with the number of playlists.
QJsonObject describePlaylist(PlaylistRepository& repository, const PlayListModel& playlist) {
    QJsonObject out{{"id", playlist.id},
                    {"name", playlist.title},
                    {"url", redactedUrl(QUrl(playlist.url))},
                    {"is_protected", playlist.isProtected},
                    {"live_extension", liveExtensionOf(playlist.url)}};
    const auto source = parseXtreamSource(playlist.url);
    if (!source) {
        out.insert("kind", "invalid URL");
        return out;
    }
    // The kind rests on this login alone: whatever the reason for login.ok being false, the row
    // says m3u and carries no account fields.
    const LoginResult login = runToEnd(repository.loginAccount(xtreamApiUrl(*source)));
    out.insert("kind", login.ok ? "xtream" : "m3u");
    if (login.ok) {
        out.insert("xtream_host", source->host);
        out.insert("xtream_user", source->user);
        out.insert("expires", accountExpiryText(login.expireAt.value_or(QString())));
    }
    return out;
}

// Returns 2 for wrong arguments, 1 for a failure and 0 otherwise. The store is opened first, then
// the portal address and device id are set up, and only then is the portal asked.
int runAuth(const QStringList& args) {
    QString base;
    QString store;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A --store in last place has no value, so it falls through to the usage branch. In
        // "BASE_URL --store DIR" the base is taken at index 0, and at index 1 the extra increment
        // steps over DIR. A repeated --store overrides the earlier one.
        if (args[i] == QLatin1String("--store") && i + 1 < args.size())
            store = args[++i];
        else if (base.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            base = args[i];
        else {
            // Dropping a base that was already accepted sends every bad argument, such as a second
            // address, to the one usage check below.
            base.clear();
            break;
        }
    }
    if (base.isEmpty()) {
        std::fputs("usage: lumora-tool auth BASE_URL [--store DIR]\n", stderr);
        return 2;
    }
    if (store.isEmpty())
        store = lumoraStoreDirectory();
    if (store.isEmpty() || !makeOwnerOnlyDirectory(store)) {
        std::fputs("lumora-tool auth: cannot create the store directory\n", stderr);
        return 1;
    }

    StorageRepository storage(store);
    try {
        storage.openCoreStorageNow();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumora-tool auth: cannot open the store: %s\n", e.what());
        return 1;
    }
    UtilRepository util(storage);
    DataEncodeRepository encoder;
    PlaylistRepository repository(storage, util, encoder);
    auto& globals = AppGlobals::instance();
    // requestAuthentication() takes no arguments, so the address is placed in the shared globals
    // before the call. The result of getDeviceId() is not used here; the id printed later is read
    // from globals.deviceId.
    globals.baseUrl = base;
    getDeviceId(storage);

    const PortalAnswer answer = runToEnd(repository.requestAuthentication());
    // Flushing comes before the problem check, so it happens on the failure path too.
    storage.flush();
    if (answer.problem) {
        std::fprintf(stderr, "lumora-tool auth: %s (%s)\n", qPrintable(answer.problem->message),
                     qPrintable(answer.problem->portalAddress));
        return 1;
    }
    const QJsonObject& payload = *answer.payload;
    QJsonArray languages;
    for (const QJsonValue& l : payload.value("languages").toArray()) {
        const QJsonObject language = l.toObject();
        languages.append(QJsonObject{{"code", language.value("code")},
                                     {"name", language.value("name")},
                                     {"words", language.value("words").toObject().size()}});
    }
    QJsonArray playlists;
    QString problem;
    // A RecordError ends the loop but not the command. If the third of five entries is unreadable,
    // the first two are still printed as JSON, the last two are not looked at, and the exit code
    // is 1.
    try {
        for (const QJsonValue& entry : payload.value("urls").toArray())
            playlists.append(describePlaylist(repository, PlayListModel(entry.toObject())));
    } catch (const json::RecordError& e) {
        problem = QString::fromUtf8(e.what());
    }
    QJsonObject out{{"portal", base},
                    {"device_id", globals.deviceId},
                    {"mac_address", payload.value("mac_address")},
                    {"device_key", payload.value("device_key")},
                    {"languages", languages},
                    {"playlists", playlists}};
    if (payload.contains("portal_url"))
        out.insert("portal_url", payload.value("portal_url"));
    std::printf("%s", QJsonDocument(out).toJson(QJsonDocument::Indented).constData());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "lumora-tool auth: unreadable playlist entry: %s\n",
                     qPrintable(problem));
        return 1;
    }
    return 0;
}

const lumora::tool::CommandRegistration registration({
    QStringLiteral("auth"),
    QStringLiteral("auth BASE_URL [--store DIR]  authenticate at a portal, print identity, "
                   "languages and playlists"),
    runAuth,
});

} // namespace
