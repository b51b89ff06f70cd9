// lumora-tool xtream ACCOUNT_URL [--json]: reads an Xtream Codes account's six catalogue lists
// with the product's own client (no cache) and prints their sizes, or the catalogue as JSON.

#include "command.h"
#include "repositories/catalogue_json.h"
#include "repositories/content_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <qcoro/qcorotask.h>
#include <vector>

namespace {

using namespace lumora;

int fail(const QString& message) {
    std::fprintf(stderr, "lumora-tool xtream: %s\n", qPrintable(message));
    return 1;
}

// Checks the account address, then the login, then fetches the six lists one after another. Output
// is written only when all of them were read, so counts or JSON on stdout always describe a full
// set.
int runXtream(const QStringList& args) {
    const bool asJson = args.contains(QStringLiteral("--json"));
    QStringList sources = args;
    sources.removeAll(QStringLiteral("--json"));
    if (sources.size() != 1) {
        std::fputs("usage: lumora-tool xtream ACCOUNT_URL [--json]\n", stderr);
        return 2;
    }
    // An address can parse and still carry no user name, so both cases are refused here before
    // anything is sent.
    const std::optional<XtreamSource> account = parseXtreamSource(sources.first());
    if (!account || account->user.isEmpty())
        return fail(QStringLiteral("not an Xtream Codes account address (it needs username= and "
                                   "password=, or /user/password/ in its path)"));
    // The address is shared through AppGlobals and has to be set before the login request below,
    // which reads it from there.
    AppGlobals::instance().xtreamApiUrl = xtreamApiUrl(*account);

    // A store without a playlist box: every list is fetched and nothing is kept.
    QTemporaryDir storeDir;
    // storeDir is declared before storage and so is destroyed after it: the temporary directory is
    // removed only once the storage that uses it is gone.
    StorageRepository storage(storeDir.path());
    storage.openCoreStorageNow();
    UtilRepository util(storage);
    ContentRepository content(storage, util);

    // The login answer tells a wrong password apart from an unreachable server.
    const HttpResponse login =
        QCoro::waitFor(content.httpClient().get(QUrl(AppGlobals::instance().xtreamApiUrl)));
    // No answer and an error status are reported separately, and both are ruled out before the
    // body is read as JSON.
    if (!login.answered())
        return fail(QStringLiteral("%1: %2").arg(account->host, login.error));
    if (!login.ok())
        return fail(
            QStringLiteral("%1: login answered status %2").arg(account->host).arg(login.status));
    // A body that is not JSON, or has no user_info, gives an empty object here. Its auth then
    // reads as 0, and the account is reported as refused.
    const QJsonObject user =
        QJsonDocument::fromJson(login.body).object().value("user_info").toObject();
    // Going through QVariant accepts auth as the number 1 and as the text "1"; QJsonValue::toInt()
    // alone would give 0 for the text.
    if (user.value("auth").toVariant().toInt() != 1)
        return fail(QStringLiteral("%1: the server refused the account").arg(account->host));

    Catalogue c;
    QStringList failed;
    // Runs one list request to its end. Each call begins its own load, so fetchFailed speaks for
    // that list alone and tells a failed request from a list that is really empty. The flag is
    // read only after waitFor() has returned.
    auto step = [&](const char* name, auto&& task) {
        const CatalogueLoadPtr load = content.beginLoad();
        auto result = QCoro::waitFor(task(load));
        if (load->fetchFailed)
            failed.append(QString::fromLatin1(name));
        return result;
    };
    c.movieCategories = step("movie_categories",
                             [&](auto l) { return content.getCategories(ContentsType::movie, l); });
    c.seriesCategories = step("series_categories", [&](auto l) {
        return content.getCategories(ContentsType::series, l);
    });
    c.channelCategories = step("channel_categories", [&](auto l) {
        return content.getCategories(ContentsType::channel, l);
    });
    c.movies = step("movies", [&](auto l) { return content.getContents(ContentsType::movie, l); });
    c.series = step("series", [&](auto l) { return content.getContents(ContentsType::series, l); });
    c.channels = step("channels", [&](auto l) { return content.getChannels(l); });
    // A failed step does not stop the later ones, so the message can name all the failures at
    // once, for example "movies, channels". Even one failure gives exit code 1 and no partial
    // catalogue.
    if (!failed.isEmpty())
        return fail(QStringLiteral("could not read: %1 (no answer, an error status, or an answer "
                                   "that is not a valid list)")
                        .arg(failed.join(QStringLiteral(", "))));

    if (asJson) {
        const QByteArray json = catalogueJson(c);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    std::printf("movie_categories: %lld\n", qlonglong(c.movieCategories.size()));
    std::printf("series_categories: %lld\n", qlonglong(c.seriesCategories.size()));
    std::printf("channel_categories: %lld\n", qlonglong(c.channelCategories.size()));
    std::printf("movies: %lld\n", qlonglong(c.movies.size()));
    std::printf("series: %lld\n", qlonglong(c.series.size()));
    std::printf("channels: %lld\n", qlonglong(c.channels.size()));
    return 0;
}

const lumora::tool::CommandRegistration registration({
    QStringLiteral("xtream"),
    QStringLiteral(
        "xtream ACCOUNT_URL [--json]  read an account's catalogue; counts per list, or JSON"),
    runXtream,
});

} // namespace
