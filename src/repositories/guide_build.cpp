#include "repositories/guide_build.h"

#include "repositories/guide_decompression.h"

#include <QFile>

namespace lumora {

GuideBuildResult buildStoredGuide(const GuideBuildInput& input) {
    GuideBuildResult result;
    StoredGuideWriter writer(input.path);
    if (!writer.isOpen()) {
        result.error = QStringLiteral("the guide file could not be written");
        return result;
    }
    for (const QString& name : input.files) {
        QFile file(name);
        XmltvReadResult read;
        if (!file.open(QIODevice::ReadOnly)) {
            read.error = QStringLiteral("the downloaded guide could not be opened");
        } else {
            GuideUnpacker unpacked(file, input.maxUnpackedBytes);
            read = readXmltv(unpacked, input.wanted, writer);
            // The unpacker's reason is the real one; the XML reader only saw the text stop.
            if (unpacked.failed())
                read.error = unpacked.errorString();
        }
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
