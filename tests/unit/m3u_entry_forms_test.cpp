#include "repositories/m3u_parser.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/tests/fixtures/m3u/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// One line per record with the fields the screens and the stored history depend on.
QStringList describe(const M3uParse& parse) {
    const Catalogue& c = parse.catalogue;
    QStringList out{QStringLiteral("entries %1").arg(parse.entryCount)};
    for (int n : parse.failedEntries)
        out.append(QStringLiteral("failed %1").arg(n));
    for (const auto& list : {c.movieCategories, c.seriesCategories, c.channelCategories}) {
        for (const auto& k : list)
            out.append("category " + k->id);
    }
    for (const auto& m : c.movies)
        out.append(QStringList{"movie", m->id, m->title, m->icon, m->m3uUrl, m->categoryId}.join(
            QLatin1Char('|')));
    for (const auto& ch : c.channels)
        out.append(
            QStringList{"channel", ch->id, ch->title, ch->icon, ch->m3uUrl, ch->categoryId}.join(
                QLatin1Char('|')));
    for (const auto& s : c.series) {
        out.append(QStringList{"series", s->id, s->title, s->categoryId}.join(QLatin1Char('|')));
        for (const auto& season : *s->seasons)
            out.append("season " + season->seasonNumber);
        for (const auto& e : *s->episods)
            out.append(QStringList{"episod", e->id, e->title, e->icon, e->m3uUrl, e->season}.join(
                QLatin1Char('|')));
    }
    return out;
}

} // namespace

// Stored favourites and history name M3U items by entry number: a playlist written the way
// panels export it keeps every number and record it had.
TEST(M3uEntryForms, AllMinusOnePlaylistKeepsItsNumbering) {
    const QStringList expected = QString::fromUtf8(fixture(QStringLiteral("all_minus_one.expected")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList actual = describe(parseM3uUtf8(fixture(QStringLiteral("all_minus_one.m3u")), {}));
    EXPECT_EQ(actual, expected) << actual.join(QLatin1Char('\n')).toStdString();
}
