/*
 * Looks up demo media on disk and keeps it in memory, and maps ids to file names and picture URLs.
 * file() and hls() each check their own map first and read the disk on a miss; one mutex guards
 * both maps. Callers get shared pointers to const data, so they can go on using it without holding
 * the lock.
 */
#include "media_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumora::devserver {

MediaLibrary::MediaLibrary(QString dir) : dir_(std::move(dir)) {}

bool MediaLibrary::ready() const {
    return QFileInfo::exists(QDir(dir_).filePath(".stamp"));
}

std::shared_ptr<const QByteArray> MediaLibrary::file(const QString& relative) {
    // Held during the disk read too, so simultaneous requests for one file read it once, while
    // other lookups wait.
    std::lock_guard lock(mutex_);
    if (const auto it = files_.find(relative); it != files_.end()) {
        return it->second;
    }
    QFile f(QDir(dir_).filePath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        // A miss is not remembered, so a file created later is found on the next call.
        return nullptr;
    }
    auto data = std::make_shared<const QByteArray>(f.readAll());
    files_.emplace(relative, data);
    return data;
}

std::shared_ptr<const HlsLoop> MediaLibrary::hls(int channel) {
    {
        // Released before parsing. Two threads may therefore parse the same playlist; the later
        // result replaces the earlier one, which stays alive for whoever holds it.
        std::lock_guard lock(mutex_);
        if (const auto it = loops_.find(channel); it != loops_.end()) {
            return it->second;
        }
    }
    const QString folder = QStringLiteral("hls/channel%1").arg(channel);
    QFile index(QDir(dir_).filePath(folder + "/index.m3u8"));
    if (!index.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    auto loop = std::make_shared<HlsLoop>();
    // -1 means no duration is waiting. A segment line counts only after an #EXTINF line with a
    // positive duration, so files and durations stay the same length.
    double pending = -1;
    for (const QByteArray& raw : index.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith("#EXTINF:")) {
            // "#EXTINF:" has 8 characters, so "#EXTINF:6.0," leaves "6.0," and the part before the
            // comma gives 6.
            pending = line.mid(8).section(',', 0, 0).toDouble();
        } else if (!line.isEmpty() && !line.startsWith('#') && pending > 0) {
            loop->files.push_back(folder + '/' + line);
            loop->durations.push_back(pending);
            loop->total += pending;
            pending = -1;
        }
    }
    if (loop->files.empty()) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    loops_[channel] = loop;
    return loop;
}

double MediaLibrary::seconds(const QString& relative) {
    if (relative.startsWith(QLatin1String("live/")))
        return 30;
    if (relative == QLatin1String("movies/movie.mkv"))
        return 90;
    if (relative == QLatin1String("movies/movie.mp4"))
        return 60;
    if (relative.startsWith(QLatin1String("series/")))
        return 40;
    return 0;
}

QString MediaLibrary::liveFile(int channel) {
    return QStringLiteral("live/channel%1.ts").arg(channel);
}

QString MediaLibrary::movieFile(const QString& extension) {
    return extension == "mkv" ? QStringLiteral("movies/movie.mkv")
                              : QStringLiteral("movies/movie.mp4");
}

QString MediaLibrary::episodeFile(int media, const QString& extension) {
    return QStringLiteral("series/episode%1.%2").arg(media).arg(extension);
}

QString MediaLibrary::posterUrl(const QString& base, int poster) {
    return QStringLiteral("%1/images/poster%2.jpg").arg(base).arg(poster);
}

QString MediaLibrary::backdropUrl(const QString& base, int backdrop) {
    return QStringLiteral("%1/images/backdrop%2.jpg").arg(base).arg(backdrop);
}

QString MediaLibrary::logoUrl(const QString& base, int logo) {
    // Logo numbers start at 1; zero or less gives an empty URL.
    return logo > 0 ? QStringLiteral("%1/images/logo%2.png").arg(base).arg(logo) : QString();
}

} // namespace lumora::devserver
