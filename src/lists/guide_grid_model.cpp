/*
 * Lays out a TV guide as a flat list of cells covering a window of rows and time. setRowPrograms
 * turns each row's programmes into sorted slots without overlaps, and rebuildCells cuts the slots
 * in view into cells that point back into them. The focus is kept as a row and a time, not as a
 * cell, so it survives a rebuild; the cell is looked up from them. Most moves change the focus or
 * window fields first and then call showFocus, which brings the row into view, rebuilds or just
 * repaints, and emits the signals.
 */
#include "lists/guide_grid_model.h"

#include "models/display_text.h"
#include "repositories/util_repository.h"
#include "shared/utils/clock.h"
#include "shared/utils/time_texts.h"

#include <QDateTime>
#include <algorithm>

namespace lumora {

namespace {

constexpr qint64 column = GuideGridModel::kColumnSeconds;

// Columns begin on the local half hours (some zones are a quarter off the UTC ones).
qint64 floorToColumn(qint64 t) {
    // The remainder is taken in local time and subtracted from the UTC time. At an offset of 5:45
    // (20700 s), t = 0 has a local remainder of 900, so its column begins at -900, which is 5:30
    // local. Adding a column before the second modulo keeps the remainder from being negative for
    // times before 1970.
    const qint64 local = t + QDateTime::fromSecsSinceEpoch(t).offsetFromUtc();
    return t - ((local % column) + column) % column;
}

qint64 ceilToColumn(qint64 t) {
    const qint64 floor = floorToColumn(t);
    return floor == t ? t : floor + column;
}

// Text for which the decoder gives no value is shown as it came.
QString decoded(const QString& text) {
    return UtilRepository::decodeBase64(text).value_or(text);
}

QString timeText(qint64 seconds, const QString& pattern) {
    return formatDatePattern(QDateTime::fromSecsSinceEpoch(seconds), pattern);
}

} // namespace

GuideGridModel::GuideGridModel(QObject* parent)
    : QAbstractListModel(parent), now_(clock::now().toSecsSinceEpoch()) {
    // Focus and window start at the present, but no cells exist until the first rebuild.
    focusTime_ = now_;
    windowStart_ = floorToColumn(now_);
}

GuideGridModel::~GuideGridModel() = default;

void GuideGridModel::setRowTotal(int rows) {
    beginResetModel();
    // A null entry means the row's guide has not come yet; an empty list means it came with
    // nothing to show. The cells point into the old slots, so they are cleared within the same
    // reset.
    rows_.assign(size_t(std::max(0, rows)), nullptr);
    oldestArchived_ = 0;
    lastStop_ = 0;
    firstRow_ = 0;
    focusRow_ = 0;
    cells_.clear();
    endResetModel();
    emit rowsChanged();
    focusAt(0, now_);
}

bool GuideGridModel::hasRowPrograms(int row) const {
    return row >= 0 && row < rowTotal() && rows_[size_t(row)] != nullptr;
}

void GuideGridModel::setRowPrograms(int row, const ProgramList& programs) {
    if (row < 0 || row >= rowTotal())
        return;
    Slots list;
    list.reserve(size_t(programs.size()));
    for (const ProgramPtr& program : programs) {
        bool startOk = false;
        bool stopOk = false;
        const qint64 start = program->start.toLongLong(&startOk);
        const qint64 stop = program->stop.toLongLong(&stopOk);
        // Times that are not whole numbers, and programmes without a positive length, are dropped
        // here, so later code can rely on start < stop.
        if (startOk && stopOk && stop > start)
            list.push_back({start, stop, program});
    }
    // Stable, so of two programmes with the same start the one handed in first keeps its place and
    // the other is cut.
    std::stable_sort(list.begin(), list.end(),
                     [](const Slot& a, const Slot& b) { return a.start < b.start; });
    // A programme that starts before the one ahead of it ends is cut; one left empty goes.
    Slots kept;
    kept.reserve(list.size());
    for (Slot& slot : list) {
        // After 100–200, a programme at 150–250 becomes 200–250, while one at 120–180 would start
        // at 200 and is dropped. Starts and stops therefore both rise along the list, which the
        // binary searches in slotAt, slotBefore, slotAfter and rebuildCells depend on.
        if (!kept.empty() && slot.start < kept.back().stop)
            slot.start = kept.back().stop;
        if (slot.start >= slot.stop)
            continue;
        kept.push_back(std::move(slot));
    }
    // These two bounds only widen as rows arrive; replacing a row's guide does not narrow them.
    // setRowTotal puts them back to 0.
    for (const Slot& slot : kept) {
        if (slot.program->hasArchive && (oldestArchived_ == 0 || slot.start < oldestArchived_))
            oldestArchived_ = slot.start;
        lastStop_ = std::max(lastStop_, slot.stop);
    }
    rows_[size_t(row)] = std::make_shared<const Slots>(std::move(kept));
    // Cells of a visible row still point into the slots just replaced, so they must be listed
    // again before anything reads them. Rows out of view have no cells.
    if (row >= firstRow_ && row < firstRow_ + visibleRows_) {
        rebuildCells();
        emit focusChanged();
    }
}

void GuideGridModel::setVisibleRows(int rows) {
    rows = std::max(1, rows);
    if (rows == visibleRows_)
        return;
    visibleRows_ = rows;
    showFocus();
}

void GuideGridModel::setWindowSeconds(int seconds) {
    seconds = int(std::max<qint64>(column, ceilToColumn(seconds)));
    if (seconds == windowSeconds_)
        return;
    windowSeconds_ = seconds;
    // The latest allowed start depends on the window's length, so the start is clamped after the
    // new length is stored, and the focus time after the start.
    windowStart_ = clampedStart(windowStart_);
    focusTime_ = std::clamp(focusTime_, windowStart_, windowStart_ + windowSeconds_ - 1);
    rebuildCells();
    emit windowChanged();
    emit focusChanged();
}

void GuideGridModel::setNow(qint64 seconds) {
    if (seconds == now_)
        return;
    now_ = seconds;
    emit nowChanged();
    // Without cells the last index would be row -1, so there is nothing to announce. The window
    // stays where it is; only the timing of the cells changes with the clock.
    if (!cells_.empty())
        emit dataChanged(index(0), index(int(cells_.size()) - 1), {TimingRole});
    emit focusChanged();
}

void GuideGridModel::setTimePattern(const QString& pattern) {
    if (pattern == timePattern_)
        return;
    timePattern_ = pattern;
    // The column labels and the focus times both depend on the pattern, hence both signals; no
    // cell role uses it, so the cells stay.
    emit windowChanged();
    emit focusChanged();
}

QStringList GuideGridModel::columnLabels() const {
    QStringList labels;
    for (qint64 t = windowStart_; t < windowStart_ + windowSeconds_; t += column) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(t);
        // The day changes here: the column says which day begins.
        labels.append(local.time() == QTime(0, 0)
                          ? formatDatePattern(local, QStringLiteral("EEE MMM dd"))
                          : formatDatePattern(local, timePattern_));
    }
    return labels;
}

qint64 GuideGridModel::earliest() const {
    const qint64 oldest = oldestArchived_ != 0 ? std::min(oldestArchived_, now_) : now_;
    return floorToColumn(oldest);
}

qint64 GuideGridModel::latest() const {
    // At least one full window past now, so the guide can show the present even when no programmes
    // are known.
    return std::max(lastStop_, now_ + windowSeconds_);
}

qint64 GuideGridModel::clampedStart(qint64 start) const {
    const qint64 first = earliest();
    // With now at 10:10, a two-hour window and nothing listed after 11:00, latest() is 12:10,
    // rounded up to 12:30, so the last start is 10:30 and the first 10:00. The max keeps the
    // bounds in order, as std::clamp requires.
    const qint64 last = std::max(first, ceilToColumn(latest()) - windowSeconds_);
    return std::clamp(floorToColumn(start), first, last);
}

const GuideGridModel::Slot* GuideGridModel::slotAt(int row, qint64 time) const {
    if (!hasRowPrograms(row))
        return nullptr;
    const Slots& list = *rows_[size_t(row)];
    // Finds the first slot starting after the time; only the one before it can cover the time.
    // Stops are exclusive: at 10:00 a programme ending then no longer matches, and one starting
    // then does. In a gap the result is null.
    auto after = std::upper_bound(list.begin(), list.end(), time,
                                  [](qint64 t, const Slot& slot) { return t < slot.start; });
    if (after == list.begin())
        return nullptr;
    const Slot& slot = *(after - 1);
    return time < slot.stop ? &slot : nullptr;
}

const GuideGridModel::Slot* GuideGridModel::slotBefore(int row, qint64 time) const {
    // The last programme that has ended by `time` (stops rise with starts: no overlaps).
    if (!hasRowPrograms(row))
        return nullptr;
    const Slots& list = *rows_[size_t(row)];
    auto after = std::partition_point(list.begin(), list.end(),
                                      [time](const Slot& slot) { return slot.stop <= time; });
    return after == list.begin() ? nullptr : &*(after - 1);
}

const GuideGridModel::Slot* GuideGridModel::slotAfter(int row, qint64 time) const {
    // The first programme that starts at `time` or later.
    if (!hasRowPrograms(row))
        return nullptr;
    const Slots& list = *rows_[size_t(row)];
    auto at = std::partition_point(list.begin(), list.end(),
                                   [time](const Slot& slot) { return slot.start < time; });
    return at == list.end() ? nullptr : &*at;
}

void GuideGridModel::focusAt(int row, qint64 time) {
    focusRow_ = std::clamp(row, 0, std::max(0, rowTotal() - 1));
    windowStart_ = clampedStart(time);
    focusTime_ = std::clamp(time, windowStart_, windowStart_ + windowSeconds_ - 1);
    // A row out of view goes to the top, where showFocus alone would scroll just far enough to
    // show it. With 40 rows and 12 visible, row 35 asks for a top row of 35, which showFocus then
    // limits to 28.
    if (focusRow_ < firstRow_ || focusRow_ >= firstRow_ + visibleRows_)
        firstRow_ = focusRow_;
    showFocus();
}

bool GuideGridModel::moveFocus(int key) {
    // An empty grid still reports its own keys as handled. This list must match the cases of the
    // switch below.
    if (rows_.empty())
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
               key == Qt::Key_Right || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
               key == Qt::Key_Home;
    const int last = rowTotal() - 1;
    switch (key) {
    // Row moves leave focusTime_ alone, so going up and down again returns to the same programme.
    case Qt::Key_Up:
        focusRow_ = std::max(0, focusRow_ - 1);
        break;
    case Qt::Key_Down:
        focusRow_ = std::min(last, focusRow_ + 1);
        break;
    case Qt::Key_PageUp:
        focusRow_ = std::max(0, focusRow_ - visibleRows_);
        firstRow_ = std::max(0, firstRow_ - visibleRows_);
        break;
    // Focus and top row move by the same amount, so the focus keeps its place on screen until the
    // list ends. The top row may overshoot here; showFocus clamps it.
    case Qt::Key_PageDown:
        focusRow_ = std::min(last, focusRow_ + visibleRows_);
        firstRow_ = firstRow_ + visibleRows_;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveSideways(key == Qt::Key_Right);
        return true;
    case Qt::Key_Home:
        focusAt(focusRow_, now_);
        return true;
    default:
        return false;
    }
    showFocus();
    return true;
}

void GuideGridModel::moveSideways(bool forward) {
    // With a programme in focus the search starts from its edges, otherwise from the focus time. A
    // listed neighbour is taken even across a gap: from 9:00–10:00, Right goes straight to a
    // programme at 11:00.
    const Slot* current = slotAt(focusRow_, focusTime_);
    const Slot* target = nullptr;
    if (forward)
        target = slotAfter(focusRow_, current ? current->stop : focusTime_ + 1);
    else
        target = slotBefore(focusRow_, current ? current->start : focusTime_);
    const qint64 first = earliest();
    if (target && !forward && target->stop <= first)
        target = nullptr; // older than the guide's days
    qint64 time = 0;
    if (target) {
        // A programme that began before the time line is focused at the line's first moment.
        time = std::max(target->start, first);
    } else if (forward) {
        // Nothing listed that way: the time moves on, into the gap after the programme or by
        // a column.
        time = current ? current->stop : focusTime_ + column;
        if (time >= latest())
            return;
    } else {
        time = std::max(first, current ? current->start - column : focusTime_ - column);
        // No earlier time is left, so the focus stays; the key still counts as handled in
        // moveFocus.
        if (current ? time >= current->start : time >= focusTime_)
            return;
    }
    // The window moves only when the new time is outside it, and then starts at that time's
    // column: from 20:00–22:00, a target at 22:30 gives a window from 22:30, or earlier if the
    // time line ends too soon.
    if (time < windowStart_ || time >= windowStart_ + windowSeconds_)
        windowStart_ = clampedStart(time);
    focusTime_ = std::clamp(time, windowStart_, windowStart_ + windowSeconds_ - 1);
    showFocus();
}

void GuideGridModel::focusOnCell(int cell) {
    if (cell < 0 || cell >= int(cells_.size()))
        return;
    const Cell& c = cells_[size_t(cell)];
    focusRow_ = c.row;
    // A programme already running when the window starts is focused at the window's edge, because
    // its real start is out of view.
    focusTime_ = c.slot ? std::max(c.slot->start, windowStart_) : c.start;
    showFocus();
}

void GuideGridModel::scrollRows(int rows) {
    firstRow_ += rows;
    const int maxFirst = std::max(0, rowTotal() - visibleRows_);
    firstRow_ = std::clamp(firstRow_, 0, maxFirst);
    // The inner max covers an empty list, where the last visible row would come out as -1, below
    // the lower bound.
    focusRow_ = std::clamp(focusRow_, firstRow_,
                           std::max(firstRow_, std::min(rowTotal(), firstRow_ + visibleRows_) - 1));
    showFocus();
}

void GuideGridModel::scrollTime(int seconds) {
    // The start is rounded down to a column: 1800 moves one column on, 900 on its own moves
    // nothing, and -900 moves a whole column back.
    windowStart_ = clampedStart(windowStart_ + seconds);
    focusTime_ = std::clamp(focusTime_, windowStart_, windowStart_ + windowSeconds_ - 1);
    showFocus();
}

void GuideGridModel::showFocus() {
    if (focusRow_ < firstRow_)
        firstRow_ = focusRow_;
    // Scrolls just enough to make the focus row the bottom one: with 12 rows from 0, focus row 12
    // gives a top row of 1.
    if (focusRow_ >= firstRow_ + visibleRows_)
        firstRow_ = focusRow_ - visibleRows_ + 1;
    firstRow_ = std::clamp(firstRow_, 0, std::max(0, rowTotal() - visibleRows_));
    // Only the window's position and size are compared, so setRowPrograms, which changes contents,
    // calls rebuildCells itself. The initial built_.firstRow of -1 matches no real top row, which
    // forces the first build.
    const bool windowMoved = built_.firstRow != firstRow_ || built_.start != windowStart_ ||
                             built_.rows != visibleRows_ || built_.seconds != windowSeconds_;
    if (windowMoved) {
        rebuildCells();
        emit windowChanged();
    } else {
        updateFocusCell();
    }
    emit focusChanged();
}

// Tiles each visible row from the window's start to its end without holes. In a window of
// 20:00–22:00, programmes at 19:30–20:30 and 21:00–22:30 give cells 20:00–20:30, a filler
// 20:30–21:00, and 21:00–22:00. A focus time inside the window thus has a cell in each visible
// row.
void GuideGridModel::rebuildCells() {
    beginResetModel();
    cells_.clear();
    const qint64 from = windowStart_;
    const qint64 to = windowStart_ + windowSeconds_;
    const int end = std::min(rowTotal(), firstRow_ + visibleRows_);
    for (int row = firstRow_; row < end; ++row) {
        const std::shared_ptr<const Slots>& guide = rows_[size_t(row)];
        // One filler spans the window, marked as not loaded to tell a waiting row from a real gap.
        if (!guide) {
            cells_.push_back({row, from, to, nullptr, false});
            continue;
        }
        auto it = std::partition_point(guide->begin(), guide->end(),
                                       [from](const Slot& slot) { return slot.stop <= from; });
        qint64 t = from;
        for (; it != guide->end() && it->start < to; ++it) {
            if (it->start > t)
                cells_.push_back({row, t, it->start, nullptr, true});
            const qint64 stop = std::min(it->stop, to);
            cells_.push_back({row, std::max(it->start, from), stop, &*it, true});
            t = stop;
        }
        // Fills the time after the last programme; for a guide that came empty this is the whole
        // row.
        if (t < to)
            cells_.push_back({row, t, to, nullptr, true});
    }
    built_ = {firstRow_, windowStart_, visibleRows_, windowSeconds_};
    // Set inside the reset, so views read the new focus together with the new cells and need no
    // separate dataChanged.
    focusCell_ = cellAtFocus();
    endResetModel();
}

int GuideGridModel::cellAtFocus() const {
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (c.row == focusRow_ && c.start <= focusTime_ && focusTime_ < c.stop)
            return int(i);
    }
    return -1;
}

void GuideGridModel::updateFocusCell() {
    const int found = cellAtFocus();
    if (found == focusCell_)
        return;
    const int before = focusCell_;
    // Stored before the signals, because data() compares against it when views read the role
    // again. Both the cell losing the focus and the one gaining it are announced.
    focusCell_ = found;
    if (before >= 0)
        emit dataChanged(index(before), index(before), {FocusedRole});
    if (found >= 0)
        emit dataChanged(index(found), index(found), {FocusedRole});
}

ProgramPtr GuideGridModel::focusProgram() const {
    const Slot* slot = slotAt(focusRow_, focusTime_);
    return slot ? slot->program : nullptr;
}

GuideGridModel::Timing GuideGridModel::timingOf(const Slot* slot) const {
    if (!slot)
        return NoProgramme;
    // A programme ending exactly now is past, and one starting exactly now is on air, so
    // back-to-back programmes are not both on air.
    if (slot->stop <= now_)
        return Past;
    return slot->start <= now_ ? OnAir : Future;
}

GuideGridModel::Timing GuideGridModel::focusTiming() const {
    return timingOf(slotAt(focusRow_, focusTime_));
}

QString GuideGridModel::focusTitle() const {
    const Slot* slot = slotAt(focusRow_, focusTime_);
    return slot ? displayTitle(decoded(slot->program->title)) : QString();
}

QString GuideGridModel::focusDescription() const {
    const Slot* slot = slotAt(focusRow_, focusTime_);
    return slot ? displayDescription(decoded(slot->program->description)) : QString();
}

QString GuideGridModel::focusTimes() const {
    const Slot* slot = slotAt(focusRow_, focusTime_);
    if (!slot)
        return {};
    // The start is the one kept by setRowPrograms, so a programme cut by the one before it shows
    // its shortened time.
    return timeText(slot->start, timePattern_) + QStringLiteral(" – ") +
           timeText(slot->stop, timePattern_);
}

int GuideGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cells_.size());
}

QVariant GuideGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(cells_.size()))
        return {};
    const Cell& cell = cells_[size_t(index.row())];
    // Positions are relative to the window's top row and start, so they hold only for the window
    // the cells were built for; showFocus rebuilds the cells when it finds that window changed.
    switch (role) {
    case RowRole:
        return cell.row - firstRow_;
    case OffsetRole:
        return int(cell.start - windowStart_);
    case LengthRole:
        return int(cell.stop - cell.start);
    case Qt::DisplayRole:
    case TitleRole:
        return cell.slot ? displayTitle(decoded(cell.slot->program->title)) : QString();
    case TimingRole:
        return int(timingOf(cell.slot));
    case FocusedRole:
        return index.row() == focusCell_;
    case ArchiveRole:
        return cell.slot && cell.slot->program->hasArchive;
    case FillerRole:
        return cell.slot == nullptr;
    case LoadedRole:
        return cell.loaded;
    default:
        return {};
    }
}

QHash<int, QByteArray> GuideGridModel::roleNames() const {
    // These names are what QML delegates bind to. They replace Qt's default set, so the title is
    // reached as "title" and not as "display".
    return {{RowRole, "gridRow"},      {OffsetRole, "offset"}, {LengthRole, "length"},
            {TitleRole, "title"},      {TimingRole, "timing"}, {FocusedRole, "focused"},
            {ArchiveRole, "archived"}, {FillerRole, "filler"}, {LoadedRole, "loaded"}};
}

} // namespace lumora
