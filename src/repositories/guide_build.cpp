/*
 * Runs the input files one after another through a single writer into one store, then opens that
 * store for reading; a file that fails is recorded and the next one is still read.
 */
#include "repositories/guide_build.h"

namespace lumora {

GuideBuildResult buildStoredGuide(const GuideBuildInput& input) {
    GuideBuildResult result;
    StoredGuideWriter writer(input.path);
    if (!writer.isOpen()) {
        result.error = QStringLiteral("the guide file could not be written");
        return result;
    }
    for (const QString& name : input.files) {
        // Unpacking and leaving out other channels run on a thread of their own, beside the
        // reading.
        QString failure;
        XmltvReadResult read =
            readXmltvFile(name, input.maxUnpackedBytes, input.wanted, writer, &failure);
        // The unpacking failure takes precedence over any error the read already carries.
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
