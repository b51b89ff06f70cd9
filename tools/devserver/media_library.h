#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumora::devserver {

// The live loop of one channel cut into HLS segments by scripts/make-media.
struct HlsLoop {
    std::vector<QString> files; // relative to the media directory
    std::vector<double> durations;
    double total = 0;
};

// The files that scripts/make-media writes, read once and kept in memory (a few MB each).
// Names: live/channelN.ts and hls/channelN/segNNN.ts (N = 1..4), movies/movie.mkv,
// movies/movie.mp4, series/episode1.mp4, series/episode2.mp4, series/episode3.mkv,
// images/posterN.jpg (1..8), images/backdropN.jpg (1..2), images/logoN.png (1..4).
class MediaLibrary {
public:
    static constexpr int kChannels = 4;

    explicit MediaLibrary(QString dir);

    // True once make-media has finished in the directory.
    bool ready() const;
    const QString& dir() const { return dir_; }

    // Nothing when the file is missing.
    std::shared_ptr<const QByteArray> file(const QString& relative);
    // Nothing when the channel's segments are missing.
    std::shared_ptr<const HlsLoop> hls(int channel);

    static QString liveFile(int channel);
    // Playing time of a media file as scripts/make-media cuts it; 0 for pictures and the unknown.
    static double seconds(const QString& relative);
    static QString movieFile(const QString& extension);
    static QString episodeFile(int media, const QString& extension);
    static QString posterUrl(const QString& base, int poster);
    static QString backdropUrl(const QString& base, int backdrop);
    static QString logoUrl(const QString& base, int logo);

private:
    QString dir_;
    std::mutex mutex_;
    std::map<QString, std::shared_ptr<const QByteArray>> files_;
    std::map<int, std::shared_ptr<const HlsLoop>> loops_;
};

} // namespace lumora::devserver
