/*
 * Turns a channel's guide answer into program records in the order received and picks the first
 * one on air at nowSeconds; a bad entry throws, so no partial guide comes back.
 */
#include "repositories/program_guide.h"

#include "models/program_on_air.h"

#include <QJsonArray>

namespace lumora {

ProgramGuide programGuideFrom(const QJsonObject& answer, qint64 nowSeconds) {
    ProgramGuide guide;
    const QJsonValue listings = answer.value(QLatin1String("epg_listings"));
    if (listings.isUndefined() || listings.isNull())
        return guide;
    if (!listings.isArray())
        throw json::RecordError("\"epg_listings\" is not a list");
    ProgramList programs;
    for (const QJsonValue& value : listings.toArray()) {
        if (!value.isObject())
            throw json::RecordError("a guide entry is not an object");
        auto program = std::make_shared<ProgramModel>(value.toObject());
        programs.append(program);
        if (!guide.currentProgram && isOnAir(*program, nowSeconds))
            guide.currentProgram = program;
    }
    // An empty listing still sets programs, so isEmpty() is false for it, unlike for an absent
    // one.
    guide.programs = std::move(programs);
    return guide;
}

} // namespace lumora
