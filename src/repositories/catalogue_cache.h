#pragma once

#include "shared/utils/clock.h"
#include "shared/utils/enums.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace lumora {

class StorageRepository;

// Whether one load of one playlist refreshes its catalogue, decided once when the load starts
// and applied to every list of that load.
struct RefreshDecision {
    QString playlistId;
    QDateTime now;
    bool refreshDue = true;
};

// The per-playlist copy of the catalogue and its refresh date. The date lives in the playlist's
// own box, so loading one playlist never makes another look fresh, and it is renewed only when a
// due refresh fetched every list, so a refresh that failed is tried again on the next load.
class CatalogueCache {
public:
    using Clock = std::function<QDateTime()>;

    explicit CatalogueCache(StorageRepository& storage);

    void setClock(Clock clock) { clock_ = std::move(clock); }
    QDateTime now() const { return clock_ ? clock_() : clock::now(); }

    // The store key of a kind's list ("saved-movies", ...); empty for kinds without a copy.
    static QString keyOf(ContentsType kind, bool categories);
    // The period in days from the settings; 1 when unset or unreadable.
    int periodDays() const;
    RefreshDecision decide() const;
    // Records a completed refresh in the box of the decision's playlist, if it is still the
    // open one.
    void markRefreshed(const RefreshDecision& decision);

    static QString dateText(const QDateTime& time);

private:
    StorageRepository& storage_;
    Clock clock_;
};

} // namespace lumora
