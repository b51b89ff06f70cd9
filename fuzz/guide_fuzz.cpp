// The guide builder on any answer: no crash and no error other than a record error, one
// programme per listed entry, and the one on air is the first listed whose times hold now.
// The first byte is "now", so small timestamps in the input can be on air.
#include "fuzz_check.h"
#include "models/program_on_air.h"
#include "repositories/program_guide.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const qint64 now = data[0];
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    if (!doc.isObject())
        return 0;
    lumora::ProgramGuide guide;
    try {
        guide = lumora::programGuideFrom(doc.object(), now);
    } catch (const lumora::json::RecordError&) {
        return 0;
    }
    const QJsonValue listings = doc.object().value(QLatin1String("epg_listings"));
    if (!listings.isArray()) {
        FUZZ_CHECK(guide.isEmpty());
        return 0;
    }
    FUZZ_CHECK(guide.programs && guide.programs->size() == listings.toArray().size());
    lumora::ProgramPtr onAir;
    for (const auto& program : *guide.programs) {
        if (lumora::isOnAir(*program, now)) {
            onAir = program;
            break;
        }
    }
    FUZZ_CHECK(guide.currentProgram == onAir);
    return 0;
}
