// lumora-tool m3u FILE_OR_URL [--json]: parses a playlist with the product's own parser (no cache)
// and prints the size of each catalogue list, or the whole catalogue as JSON.

#include "command.h"
#include "repositories/catalogue_json.h"
#include "repositories/content_repository.h"
#include "repositories/http_client.h"
#include "repositories/m3u_parser.h"
#include "repositories/unplayable_entries.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <qcoro/qcorotask.h>
#include <vector>

namespace {

using namespace lumora;

// Returns 1 for a source that can't be read, while a wrong call returns 2, so a script can tell
// them apart. The text goes to stderr and leaves stdout free for the result.
int fail(const QString& message) {
    std::fprintf(stderr, "lumora-tool m3u: %s\n", qPrintable(message));
    return 1;
}

// Half a million records take a while to free, and the process ends anyway.
int finish() {
    // _Exit runs no destructors and does not flush stdio, so output still buffered would be lost
    // without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // Never returns; the int return type only lets callers write "return finish()".
    std::_Exit(0);
}

int runM3u(const QStringList& args) {
    const bool asJson = args.contains(QStringLiteral("--json"));
    QStringList sources = args;
    // The flag may stand before or after the source. Whatever is left counts as a source, so a
    // mistyped option beside a file gives two and ends in the usage text.
    sources.removeAll(QStringLiteral("--json"));
    if (sources.size() != 1) {
        std::fputs("usage: lumora-tool m3u FILE_OR_URL [--json]\n", stderr);
        return 2;
    }
    const QString source = sources.first();

    // text only points at the playlist; bytes or the mapping of file holds it. Both are declared
    // out here because they must outlive the parse, and destroying the QFile would unmap the data.
    QByteArray bytes;
    QByteArrayView text;
    QFile file(source);
    const QUrl url(source);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        HttpClient http;
        // The bounds the app reads a playlist with, not those of a small answer.
        const HttpResponse response =
            QCoro::waitFor(http.get(url, AnswerKind::list, QStringLiteral("the playlist")));
        if (!response.answered())
            return fail(QStringLiteral("%1: %2").arg(redactedUrl(url), response.error));
        if (!response.ok())
            return fail(QStringLiteral("%1: status %2").arg(redactedUrl(url)).arg(response.status));
        // A good status can still come with a JSON body, which is turned away before it reaches
        // the parser.
        if (response.looksLikeJson())
            return fail(QStringLiteral("%1: the answer is JSON (%2), not a playlist")
                            .arg(redactedUrl(url), response.contentType));
        // response ends with this block, so bytes has to keep the body for text to stay valid.
        bytes = response.body;
        text = bytes;
    } else {
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(source, file.errorString()));
        // Mapped rather than read: a 130 MB playlist is not copied.
        if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
            text = QByteArrayView(reinterpret_cast<const char*>(mapped), file.size());
        } else {
            // Taken when mapping fails or the size is 0, as for an empty file or a pipe, which can
            // still have data to read.
            bytes = file.readAll();
            text = bytes;
        }
    }

    M3uParse parse = parseM3uUtf8(text, {}, std::max(1, QThread::idealThreadCount()));
    // Must come before the output below, so that the JSON and the counts include its changes. The
    // callback ignores its first argument and keeps the default text.
    addM3uVirtualCategories(parse.catalogue,
                            [](const QString&, const QString& defaultText) { return defaultText; });

    if (asJson) {
        const QByteArray json = catalogueJson(parse.catalogue, &parse.failedEntries);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
        return finish();
    }
    for (const QString& line : std::as_const(parse.errorLines))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    const Catalogue& c = parse.catalogue;
    std::printf("entries: %d\n", parse.entryCount);
    std::printf("movie_categories: %lld\n", qlonglong(c.movieCategories.size()));
    std::printf("series_categories: %lld\n", qlonglong(c.seriesCategories.size()));
    std::printf("channel_categories: %lld\n", qlonglong(c.channelCategories.size()));
    std::printf("movies: %lld\n", qlonglong(c.movies.size()));
    std::printf("series: %lld\n", qlonglong(c.series.size()));
    qlonglong episods = 0;
    // The episods pointer may be null and then adds 0: series with 10, null and 4 give 14.
    for (const auto& s : c.series)
        episods += s->episods ? s->episods->size() : 0;
    std::printf("episods: %lld\n", episods);
    std::printf("channels: %lld\n", qlonglong(c.channels.size()));
    std::printf("errors: %lld\n", qlonglong(parse.failedEntries.size()));
    std::printf("not listed: %d (%s)\n", parse.skipped.total(),
                qPrintable(skippedEntriesSummary(parse.skipped)));
    // Entries that failed to parse are only reported; the exit code is still 0.
    return finish();
}

// Constructed during static initialization, before main runs. Nothing refers to it by name, so a
// linker may drop it if this object sits in a static library.
const lumora::tool::CommandRegistration registration({
    QStringLiteral("m3u"),
    QStringLiteral(
        "m3u FILE_OR_URL [--json]   parse a playlist; counts per list, or the catalogue as JSON"),
    runM3u,
});

} // namespace
