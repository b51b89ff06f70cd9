#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lumora {

// One programme as a guide gives it; times in seconds since the epoch (UTC).
struct GuideProgramme {
    qint64 start = 0;
    qint64 stop = 0;
    QString title;
    QString subTitle;
    QString description;
    QString icon;
};

// How a playlist channel finds its guide channel: by the guide id (exactly, then ignoring
// case), then by one of its names against the guide channel's display names (ignoring case).
struct GuideKey {
    QString id;
    QStringList names;
};

// Writes a parsed guide to a file that opens in a few milliseconds, whatever its size: the texts
// go to the file as they are read, and only a small fixed record per programme stays in memory
// until finish() sorts them by channel and time. Several guides may go into one file, one after
// another; lookups then ask them in that order.
class StoredGuideWriter {
public:
    explicit StoredGuideWriter(QString path);
    ~StoredGuideWriter();

    bool isOpen() const { return ok_; }
    void beginGuide();
    // A channel of the current guide; the index to give its programmes.
    int addChannel(const QString& id, const QStringList& displayNames);
    // A programme without a stop ends where the next one of its channel starts.
    void addProgramme(int channel, qint64 start, std::optional<qint64> stop, QStringView title,
                      QStringView subTitle, QStringView description, QStringView icon);
    qint64 programmeCount() const { return qint64(records_.size()); }
    // Writes the file (in place of any earlier one, atomically); false with the reason.
    bool finish(qint64 fetchedAt, const QStringList& sources, QString* error);

private:
    struct Record {
        qint64 start;
        qint64 stop;  // kNoStop when the guide gave none
        quint64 text; // title, sub-title, description, icon, one after another
        quint32 lengths[4];
        quint32 channel;
        quint32 order;
    };
    struct Channel {
        quint32 guide;
        QString id;
        QStringList names;
    };
    // Appends a text's UTF-8 to the pool; its length.
    quint32 writePool(QStringView text);
    bool flushPool();

    QString path_;
    QFile file_;
    bool ok_ = false;
    quint32 guides_ = 0;
    std::vector<Record> records_;
    std::vector<Channel> channels_;
    QByteArray buffer_;
    quint64 poolSize_ = 0;
};

// A stored guide, mapped from its file: opening reads only the channel table, and a lookup
// reads one channel's programmes.
class StoredGuide {
public:
    // Nothing (and the reason) for a missing, foreign or damaged file.
    static std::shared_ptr<const StoredGuide> open(const QString& path, QString* error = nullptr);
    ~StoredGuide();

    qint64 fetchedAt() const { return fetchedAt_; }
    // Which guide addresses it was read from, as a digest: the addresses may carry an account's
    // password, which has no place in a file.
    const QByteArray& sourcesDigest() const { return sourcesDigest_; }
    static QByteArray digestOf(const QStringList& sources);
    int channelCount() const { return int(channels_.size()); }
    qint64 programmeCount() const { return recordCount_; }
    // The programmes' texts, as UTF-8.
    qint64 textBytes() const { return qint64(poolSize_); }

    // The guide channel of a playlist channel: the first guide that has programmes for it.
    int find(const GuideKey& key) const;
    QList<GuideProgramme> programmes(int channel) const;

private:
    StoredGuide() = default;
    struct Channel {
        quint32 guide;
        QString id;
        QStringList names;
        quint64 first;
        quint64 count;
    };
    struct Index {
        QHash<QString, int> ids;
        QHash<QString, int> foldedIds;
        QHash<QString, int> names;
    };
    int findIn(const Index& index, const GuideKey& key) const;

    QFile file_;
    const uchar* map_ = nullptr;
    qint64 size_ = 0;
    qint64 fetchedAt_ = 0;
    QByteArray sourcesDigest_;
    quint64 poolOffset_ = 0;
    quint64 poolSize_ = 0;
    quint64 recordsOffset_ = 0;
    qint64 recordCount_ = 0;
    std::vector<Channel> channels_;
    std::vector<Index> indexes_;
};

} // namespace lumora
