#pragma once

#include "models/catalogue.h"
#include "models/category_numbering.h"
#include "models/program_model.h"
#include "models/title_index.h"

#include <QObject>
#include <QString>
#include <optional>

namespace lumora {

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class content_status : public QObject {
    Q_OBJECT
public:
    enum class ContentProcessStatus {
        INIT,
        LOADING,
        LOADED,
        FAILED,
        SEARCH,
        SEARCHED,
        LIKE,
        LIKED,
        WATCH,
        WATCHED,
        CLEAR,
        CLEARED,
        SELECTED_CATEGORY,
        SELECTED_CONTENT,
        SELECT_PROGRAM,
        SELECTED_PROGRAM,
        UPDATED_PROGRAMS,
    };
    Q_ENUM(ContentProcessStatus)
};
using ContentProcessStatus = content_status::ContentProcessStatus;

QString contentProcessStatusName(ContentProcessStatus status);
// The statuses of states that only move the live selection or store a channel's guide: the
// lists and their records are as they were.
bool movesSelectionOnly(ContentProcessStatus status);

struct ContentState;
// A replaced state may hold the last references to a whole catalogue; freeing 500k records takes
// a few hundred ms, which the window does not wait for: large ones are let go on a worker thread.
void releaseReplacedState(ContentState&& replaced);

// The catalogue of the active playlist as the screens see it. Lists hold shared records, so
// copying a state is cheap and a record changed in place shows in every state that holds it.
struct ContentState {
    ContentProcessStatus status = ContentProcessStatus::INIT;
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;
    QString searchTitle;
    QString secondSearchTitle;
    int selectedChannelCategoryIndex = -1;
    int selectedChannelIndex = -1;
    std::optional<ProgramList> programs;
    int selectedProgramIndex = -1;
    // What the user is told of the playlist entries the load did not list; empty when none.
    QString unplayableNotice;
    // Why a section's lists could not be loaded, in one sentence for its no-content view; empty
    // when they loaded (an empty list from the server is no failure).
    QString movieFailure;
    QString seriesFailure;
    QString channelFailure;
    // Lists a refresh could not fetch while their stored copies are shown: told once.
    QString refreshNotice;
    // Lower-cased titles of `movies`, `series` and `channels`, built once per load for the
    // search boxes (filterByTitle); positions follow the lists. Never null.
    std::shared_ptr<const TitleIndex> movieTitles = std::make_shared<TitleIndex>();
    std::shared_ptr<const TitleIndex> seriesTitles = std::make_shared<TitleIndex>();
    std::shared_ptr<const TitleIndex> channelTitles = std::make_shared<TitleIndex>();
    // The categories of `movies`, `series` and `channels` numbered once per load, for the
    // category lists' counts. Never null.
    std::shared_ptr<const CategoryNumbering> movieNumbering = std::make_shared<CategoryNumbering>();
    std::shared_ptr<const CategoryNumbering> seriesNumbering =
        std::make_shared<CategoryNumbering>();
    std::shared_ptr<const CategoryNumbering> channelNumbering =
        std::make_shared<CategoryNumbering>();

    // Lists compare by length and record identity. The second search text, the programmes,
    // their selection and the title indexes take no part.
    bool operator==(const ContentState& other) const {
        return status == other.status && movieCategories == other.movieCategories &&
               seriesCategories == other.seriesCategories &&
               channelCategories == other.channelCategories && movies == other.movies &&
               series == other.series && channels == other.channels &&
               searchTitle == other.searchTitle && movieFailure == other.movieFailure &&
               seriesFailure == other.seriesFailure && channelFailure == other.channelFailure &&
               selectedChannelCategoryIndex == other.selectedChannelCategoryIndex &&
               selectedChannelIndex == other.selectedChannelIndex;
    }
};

} // namespace lumora
