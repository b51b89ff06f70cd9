#pragma once

#include "models/program_model.h"
#include "repositories/failure_reason.h"

#include <QJsonObject>
#include <optional>

namespace lumora {

// The guide of one channel. Empty (no programs, no current one) when the request failed.
struct ProgramGuide {
    std::optional<ProgramList> programs;         // present when the answer had "epg_listings"
    ProgramPtr currentProgram;                   // the one on air now, if any
    FailureReason failure = FailureReason::none; // why the server's guide could not be had
    bool isEmpty() const { return !programs && !currentProgram; }
};

// The guide from a get_simple_data_table answer. No "epg_listings" (or null) is a guide without
// listings; listings that are not a list of entry objects, or an entry that breaks a record
// rule, throw json::RecordError.
ProgramGuide programGuideFrom(const QJsonObject& answer, qint64 nowSeconds);

} // namespace lumora
