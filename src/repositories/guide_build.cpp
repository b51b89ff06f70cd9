#include "repositories/guide_build.h"

#include "repositories/guide_unpack_thread.h"

namespace lumora {

GuideBuildResult buildStoredGuide(const GuideBuildInput& input) {
    GuideBuildResult result;
    StoredGuideWriter writer(input.path);
    if (!writer.isOpen()) {
        result.error = QStringLiteral("the guide file could not be written");
        return result;
    }
    for (const QString& name : input.files) {
        // Unpacking runs on a thread of its own, beside the reading.
        GuideUnpackThread unpacked(name, input.maxUnpackedBytes);
        XmltvReadResult read = readXmltv(unpacked, input.wanted, writer);
        // The unpacker's reason is the real one; the XML reader only saw the text stop. It is
        // known once the reader has read to the end of what came.
        const QString failure = unpacked.atEnd() ? unpacked.failure() : QString();
        if (!failure.isEmpty())
            read.error = failure;
        result.reads.append(read);
    }
    QString error;
    if (!writer.finish(input.fetchedAt, input.sources, &error)) {
        result.error = error;
        return result;
    }
    result.guide = StoredGuide::open(input.path, &error);
    if (!result.guide)
        result.error = error;
    return result;
}

} // namespace lumora
