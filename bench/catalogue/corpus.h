#pragma once

#include <QByteArray>

// Deterministic catalogues shaped like real provider output: the same seed gives the same bytes
// on every machine (raw mt19937 output only, no library distributions).
namespace bench {

// An M3U playlist as panels export it: live channels, then movies, then series in runs of
// episodes per show, with tvg-id/tvg-name/tvg-logo/group-title attributes. Shares: 60 % live,
// 30 % movies, 10 % series episodes.
QByteArray makeM3u(int entries, unsigned seed = 20240501);

// The six Xtream Codes list answers, compact JSON with escaped slashes as PHP writes them.
struct XtreamCorpus {
    QByteArray movieCategories;
    QByteArray seriesCategories;
    QByteArray channelCategories;
    QByteArray movies;
    QByteArray series;
    QByteArray channels;
    qsizetype totalBytes() const {
        return movieCategories.size() + seriesCategories.size() + channelCategories.size() +
               movies.size() + series.size() + channels.size();
    }
};
XtreamCorpus makeXtream(int movies, int series, int channels, unsigned seed = 20240501);

} // namespace bench
