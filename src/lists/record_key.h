#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/program_model.h"
#include "models/season_model.h"

namespace lumora {

// The text a list finds a record by: its id, and for a season (which has none) its number.
inline const QString& recordKey(const CategoryModel& r) {
    return r.id;
}
inline const QString& recordKey(const ChannelModel& r) {
    return r.id;
}
inline const QString& recordKey(const ContentModel& r) {
    return r.id;
}
inline const QString& recordKey(const EpisodModel& r) {
    return r.id;
}
inline const QString& recordKey(const ProgramModel& r) {
    return r.id;
}
inline const QString& recordKey(const SeasonModel& r) {
    return r.seasonNumber;
}

} // namespace lumora
