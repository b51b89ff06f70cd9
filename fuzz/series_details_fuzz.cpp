// The series details builder on any answer: no crash and no error other than a record error,
// and every episode belongs to the series and carries its own marks, not a neighbour's.
#include "fuzz_check.h"
#include "repositories/series_details.h"

#include <QJsonDocument>

// Parses the input as JSON and, when its top level is an object, builds the details of one fixed
// series under one fixed set of marks. Each episode that comes out is then checked against those
// marks, looked up again from the series id and the episode's own id. Text that is not an object,
// and objects refused with a record error, end the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    static const lumora::ContentModel series(QJsonObject{{QStringLiteral("id"), "7"},
                                                         {QStringLiteral("category_id"), "1"},
                                                         {QStringLiteral("title"), "Show"},
                                                         {QStringLiteral("icon"), "s.png"}});
    // The two lists share only 7-3, so ids 1, 2 and 3 each carry a different mix of marks and a
    // swap between neighbours shows. Resume keys use a colon where the list entries use a hyphen.
    static const lumora::EpisodMarks marks{{QStringLiteral("7-1"), QStringLiteral("7-3")},
                                           {QStringLiteral("7-2"), QStringLiteral("7-3")},
                                           {{QStringLiteral("7:2"), 0.5}}};
    lumora::SeriesDetails built;
    try {
        built = lumora::seriesDetailsFrom(series, doc.object(), marks, QStringLiteral("Season"));
    } catch (const lumora::json::RecordError&) {
        // Only this error counts as a refusal; another exception type leaves the function and
        // fails the run.
        return 0;
    }
    for (const auto& episod : built.episods) {
        FUZZ_CHECK(episod->seriesId == series.id);
        const QString entry = series.id + QLatin1Char('-') + episod->id;
        FUZZ_CHECK(episod->liked == marks.favorites.contains(entry));
        FUZZ_CHECK(episod->watched == marks.watched.contains(entry));
        FUZZ_CHECK(episod->progress ==
                   marks.resume.value(series.id + QLatin1Char(':') + episod->id));
    }
    FUZZ_CHECK(built.episods.isEmpty() || !built.seasons.isEmpty());
    return 0;
}
