/*
 * Lets go of replaced catalogue states, sorts statuses into those that leave the lists alone and
 * those that may not, and gives a status its text. The functions share no data and work only from
 * their arguments. Releasing a state is the one step with a cost: its size decides whether the
 * caller's thread or a pool worker drops the records.
 */
#include "state/content_state.h"

#include "shared/utils/thread_hand_off.h"

namespace lumora {

namespace {

// Below this many records freeing costs less than handing the state over.
constexpr qsizetype kReleaseElsewhereFrom = 10000;

} // namespace

void releaseReplacedState(ContentState&& replaced) {
    // Categories and programmes are not counted. 6000 movies, 3000 series and 999 channels make
    // 9999 and stay with the caller; one more channel sends the state to a worker.
    const qsizetype records =
        replaced.movies.size() + replaced.series.size() + replaced.channels.size();
    // Nothing has been moved out at this point, so the caller still owns the state and frees it in
    // its own time.
    if (records < kReleaseElsewhereFrom)
        return;
    // The state has to be moved, not copied: a copy would leave references with the caller, and
    // the last one could then be dropped on its thread.
    startOnPool([state = std::move(replaced)]() mutable {
        state = ContentState{}; // the last references go here, on the worker
    });
}

bool movesSelectionOnly(ContentProcessStatus status) {
    switch (status) {
    case ContentProcessStatus::SELECTED_CATEGORY:
    case ContentProcessStatus::SELECTED_CONTENT:
    case ContentProcessStatus::SELECT_PROGRAM:
    case ContentProcessStatus::SELECTED_PROGRAM:
    case ContentProcessStatus::UPDATED_PROGRAMS:
        return true;
    // A status added later counts as changing the lists until it is named above.
    default:
        return false;
    }
}

QString contentProcessStatusName(ContentProcessStatus status) {
    switch (status) {
    case ContentProcessStatus::INIT:
        return QStringLiteral("INIT");
    case ContentProcessStatus::LOADING:
        return QStringLiteral("LOADING");
    case ContentProcessStatus::LOADED:
        return QStringLiteral("LOADED");
    case ContentProcessStatus::FAILED:
        return QStringLiteral("FAILED");
    case ContentProcessStatus::SEARCH:
        return QStringLiteral("SEARCH");
    case ContentProcessStatus::SEARCHED:
        return QStringLiteral("SEARCHED");
    case ContentProcessStatus::LIKE:
        return QStringLiteral("LIKE");
    case ContentProcessStatus::LIKED:
        return QStringLiteral("LIKED");
    case ContentProcessStatus::WATCH:
        return QStringLiteral("WATCH");
    case ContentProcessStatus::WATCHED:
        return QStringLiteral("WATCHED");
    case ContentProcessStatus::CLEAR:
        return QStringLiteral("CLEAR");
    case ContentProcessStatus::CLEARED:
        return QStringLiteral("CLEARED");
    case ContentProcessStatus::SELECTED_CATEGORY:
        return QStringLiteral("SELECTED_CATEGORY");
    case ContentProcessStatus::SELECTED_CONTENT:
        return QStringLiteral("SELECTED_CONTENT");
    case ContentProcessStatus::SELECT_PROGRAM:
        return QStringLiteral("SELECT_PROGRAM");
    case ContentProcessStatus::SELECTED_PROGRAM:
        return QStringLiteral("SELECTED_PROGRAM");
    case ContentProcessStatus::UPDATED_PROGRAMS:
        return QStringLiteral("UPDATED_PROGRAMS");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

} // namespace lumora
