#pragma once

#include "repositories/stored_guide.h"
#include "repositories/xmltv_reader.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace lumora {

// A guide may be 1 GB unpacked; past 2 GB it is not one a player should read.
constexpr qint64 kGuideMaxUnpackedBytes = qint64(2) << 30;

struct GuideBuildInput {
    QStringList files;   // downloaded guides, in the playlist's order
    QStringList sources; // their addresses, kept with the stored guide
    GuideWanted wanted;
    QString path; // where the stored guide goes
    qint64 fetchedAt = 0;
    qint64 maxUnpackedBytes = kGuideMaxUnpackedBytes;
};

struct GuideBuildResult {
    std::shared_ptr<const StoredGuide> guide; // null when nothing could be stored
    QList<XmltvReadResult> reads;             // one per file
    QString error;
};

// Unpacks and reads each file in turn into one stored guide, and opens it. Blocking: for a
// worker thread.
GuideBuildResult buildStoredGuide(const GuideBuildInput& input);

} // namespace lumora
