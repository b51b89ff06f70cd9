#pragma once

#include "repositories/stored_guide.h"

#include <QIODevice>
#include <QSet>
#include <QString>

namespace lumora {

// The channels a playlist has, as a guide's channels are matched against them: the guide keeps
// only what one of these matches.
class GuideWanted {
public:
    void add(const GuideKey& key);
    bool isEmpty() const { return ids_.isEmpty() && names_.isEmpty(); }
    bool wantsId(const QString& id) const;
    bool wantsName(const QString& displayName) const;

private:
    QSet<QString> ids_;
    QSet<QString> foldedIds_;
    QSet<QString> names_;
};

struct XmltvReadResult {
    qint64 channelsSeen = 0;
    qint64 channelsKept = 0;
    qint64 programmesSeen = 0;
    qint64 programmesKept = 0;
    // Programmes left out because they broke a rule (no channel, a start that is not a time).
    qint64 malformed = 0;
    // Empty when the file was read to its end; else why reading stopped (what came before it is
    // kept).
    QString error;
};

// Reads one XMLTV guide as a stream, into the current guide of `out`: the channels that a wanted
// key matches and their programmes with title, sub-title, description and first icon (the first
// of each, whatever its language). Other elements are skipped, entities decoded. The programmes
// of other channels are left out before they are parsed; `chunkBytes` is how much is read from
// the device at a time (tests make it tiny to cut the text everywhere).
XmltvReadResult readXmltv(QIODevice& device, const GuideWanted& wanted, StoredGuideWriter& out,
                          qint64 chunkBytes = qint64(256) << 10);

// The same for a guide file, gzip, xz or plain: unpacked, and other channels' programmes left
// out, on a thread of its own while this one reads. Why unpacking stopped early, if it did, goes
// to `unpackFailure`.
XmltvReadResult readXmltvFile(const QString& path, qint64 maxUnpackedBytes,
                              const GuideWanted& wanted, StoredGuideWriter& out,
                              QString* unpackFailure);

} // namespace lumora
