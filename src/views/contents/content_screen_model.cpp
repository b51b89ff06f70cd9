#include "views/contents/content_screen_model.h"

#include "repositories/parental_lock.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace lumora {

ContentScreenModel::ContentScreenModel(QObject* parent)
    : ScreenModel(parent), categories_(&util()) {
    // A row of cards a frame: making a whole screen of them at once is more than a frame.
    cards_.setRevealStep(columns_);
    stageFirstBuild({[this] { listCategories(contentBloc().state()); }});
    // A live selection or a channel's guide changes nothing here; every other state may have
    // changed a record in place (a like, a watch) and counts as a change.
    follow(
        contentBloc(),
        [changes = 0](const ContentState& state) mutable {
            return movesSelectionOnly(state.status) ? changes : ++changes;
        },
        [this](const ContentState& state) {
            if (!isStarted())
                return;
            // A search state carries the lists already taken; reading 100k records again for it
            // would cost a keystroke a frame or more.
            if (state.status == ContentProcessStatus::SEARCH ||
                state.status == ContentProcessStatus::SEARCHED)
                applySearch(state.searchTitle);
            else
                rebuild(state, state.status == ContentProcessStatus::LOADED);
        });
    cardsStep_.setSingleShot(true);
    cardsStep_.setInterval(16);
    connect(&cardsStep_, &QTimer::timeout, this, [this] { rebuildCards(contentBloc().state()); });
    connect(&cards_, &ContentListModel::countChanged, this, &ContentScreenModel::selectionChanged);
}

void ContentScreenModel::setContentType(ContentsType type) {
    if (type == contentType_)
        return;
    contentType_ = type;
    selectedIndex_ = -1;
    highlighted_ = -1;
    // Category ids of one kind say nothing about the other's.
    unlockedCategoryId_.clear();
    emit contentTypeChanged();
    if (isStarted())
        rebuild(contentBloc().state());
}

void ContentScreenModel::setGridLayout(bool grid) {
    if (grid == gridLayout_)
        return;
    gridLayout_ = grid;
    emit layoutChanged();
    emit selectionChanged();
    if (isStarted())
        rebuild(contentBloc().state());
}

void ContentScreenModel::setCategoryChosen(bool chosen) {
    if (chosen == categoryChosen_)
        return;
    categoryChosen_ = chosen;
    emit layoutChanged();
    emit selectionChanged();
    if (isStarted())
        rebuild(contentBloc().state());
}

void ContentScreenModel::setColumns(int columns) {
    if (columns < 1 || columns == columns_)
        return;
    columns_ = columns;
    cards_.setRevealStep(columns_);
    emit columnsChanged();
}

void ContentScreenModel::setSortOrder(int order) {
    if (order == cards_.sortOrder())
        return;
    cards_.setSortOrder(order);
    // After sorting, the same row holds another card, so the old highlight would point at the
    // wrong one.
    highlighted_ = -1;
    emit sortOrderChanged();
    emit selectionChanged();
    emit cardsRewound();
}

void ContentScreenModel::started() {
    rebuild(contentBloc().state());
}

void ContentScreenModel::listCategories(const ContentState& state) {
    // Locked ids are read from storage on each call, so a changed lock takes effect the next time
    // the categories are listed.
    categories_.setHiddenIds(storage().getLockedCategories(contentType_));
    // The category grid filters the categories by the search text; the cards filter the items.
    const bool categoryGrid = gridLayout_ && !categoryChosen_;
    categories_.setFilterText(categoryGrid ? state.searchTitle : QString());
    // Categories before items: on a new screen the items are then counted once, not twice.
    categories_.setRecords(kindCategories(state));
    const bool movies = contentType_ == ContentsType::movie;
    categories_.setItems(movies ? state.movies : state.series,
                         movies ? state.movieNumbering : state.seriesNumbering);
}

// Any type other than movie counts as series, here as in rebuild() and listCategories().
const CategoryList& ContentScreenModel::kindCategories(const ContentState& state) const {
    return contentType_ == ContentsType::movie ? state.movieCategories : state.seriesCategories;
}

void ContentScreenModel::rebuild(const ContentState& state, bool cardsLater) {
    const bool movies = contentType_ == ContentsType::movie;
    loading_ = state.status == ContentProcessStatus::LOADING;
    failure_ = movies ? state.movieFailure : state.seriesFailure;

    listCategories(state);
    if (cardsLater) {
        cardsStep_.start();
        emit stateRead();
        emit selectionChanged();
        return;
    }
    rebuildCards(state);
}

void ContentScreenModel::rebuildCards(const ContentState& state) {
    cardsStep_.stop();
    const bool movies = contentType_ == ContentsType::movie;
    const ContentList& items = movies ? state.movies : state.series;
    const bool categoryGrid = gridLayout_ && !categoryChosen_;
    const CategoryPtr category = categories_.record(shownCategoryRow());
    cards_.setRecords(items, category ? category->id : QString(),
                      categoryGrid ? QString() : state.searchTitle,
                      movies ? state.movieTitles : state.seriesTitles,
                      movies ? state.movieNumbering : state.seriesNumbering);
    emit stateRead();
    emit selectionChanged();
}

void ContentScreenModel::applySearch(const QString& text) {
    const bool categoryGrid = gridLayout_ && !categoryChosen_;
    categories_.setFilterText(categoryGrid ? text : QString());
    cards_.setSearchText(categoryGrid ? QString() : text);
    // Filtering the categories can put a different one on the shown row, so the cards need its id
    // again.
    applySelection();
    emit selectionChanged();
}

// Turns the stored choice into a row that exists, or -1 when there are no categories. With no
// choice yet it takes row 1, or row 0 if that is the only one. A choice past the end shows row 0
// but is kept: 5 with three rows gives 0, and 5 again once there are eight.
int ContentScreenModel::shownCategoryRow() const {
    const int n = categories_.count();
    if (n == 0)
        return -1;
    if (selectedIndex_ < 0)
        return n >= 2 ? 1 : 0;
    return selectedIndex_ >= n ? 0 : selectedIndex_;
}

QString ContentScreenModel::shownCategoryTitle() const {
    const CategoryPtr category = categories_.record(shownCategoryRow());
    return category ? categories_.labelOf(*category) : QString();
}

void ContentScreenModel::applySelection() {
    const CategoryPtr category = categories_.record(shownCategoryRow());
    cards_.setCategoryId(category ? category->id : QString());
}

void ContentScreenModel::selectCategory(int row, bool byKey) {
    // The PIN given for one category is for its items only while they are shown.
    const CategoryPtr category = categories_.record(row);
    if (!category || category->id != unlockedCategoryId_)
        unlockedCategoryId_.clear();
    selectedIndex_ = row;
    highlighted_ = -1;
    applySelection();
    emit selectionChanged();
    if (byKey)
        emit categoryScrollRequested(row > 0 ? row - 1 : 0, 100, 200);
    else
        emit cardsRewound();
}

void ContentScreenModel::chooseCategory(int row) {
    const CategoryPtr category = categories_.record(row);
    if (!category)
        return;
    QPointer<ContentScreenModel> self(this);
    const QString id = category->id;
    const bool adult = UtilRepository::isAdult(category->title);
    auto choose = [self, row, id, adult] {
        if (!self)
            return;
        self->unlockedCategoryId_ = adult ? id : QString();
        self->selectCategory(row, false);
        if (self->gridLayout_)
            emit self->categoryChosenRequested();
    };
    // Every choice of an adult category asks, even of the one shown.
    if (adult)
        util().showLockAlert(choose);
    else
        choose();
}

bool ContentScreenModel::needsPin(const ContentModel& item) const {
    const CategoryPtr category =
        ownCategoryOf(kindCategories(contentBloc().state()), item.categoryId);
    // Unlocked only while its items are the ones shown.
    const CategoryPtr shown = categories_.record(shownCategoryRow());
    const bool unlockedShown = shown && shown->id == unlockedCategoryId_;
    return needsParentalLock(category.get(), item.title,
                             unlockedShown ? unlockedCategoryId_ : QString());
}

void ContentScreenModel::chooseCard(int row) {
    const ContentPtr item = cards_.record(row);
    if (!item)
        return;
    if (!needsPin(*item)) {
        openDetail(item);
        return;
    }
    // The prompt keeps the item itself, not its row, so sorting or filtering in the meantime
    // cannot change which card opens.
    QPointer<ContentScreenModel> self(this);
    util().showLockAlert([self, item] {
        if (self)
            self->openDetail(item);
    });
}

void ContentScreenModel::openDetail(const ContentPtr& item) {
    // An M3U series carries its seasons itself; the detail screen makes no request then.
    if (isM3u() && contentType_ == ContentsType::series) {
        episodsBloc().loadEpisods(item, QJsonObject());
        QPointer<ContentScreenModel> self(this);
        QTimer::singleShot(50, this, [self, item] {
            if (self)
                emit self->detailRequested(ContentRef(item));
        });
        return;
    }
    emit detailRequested(ContentRef(item));
}

// Counts whole tenths watched and left, then returns the watched part of their sum. 0.35 gives 3
// and 6, so 3/9 or about 0.33; 0.05 gives 0 and 0.95 gives 1. The tiny addend keeps exact tenths
// from rounding down: for 0.9 the remainder comes out just under 1 and would otherwise count as 0.
// Zero, negative and NaN progress all return 0.
double ContentScreenModel::progressRedShare(double progress) {
    if (!(progress > 0))
        return 0;
    const int watched = qBound(0, int(progress * 10.0 + 1e-9), 10);
    const int left = qBound(0, int((1.0 - progress) * 10.0 + 1e-9), 10);
    return watched + left == 0 ? 0 : double(watched) / (watched + left);
}

void ContentScreenModel::highlight(int row) {
    // Row -1 is accepted and means that no card is highlighted.
    if (row < -1 || row >= cards_.count() || row == highlighted_)
        return;
    highlighted_ = row;
    emit selectionChanged();
}

void ContentScreenModel::moveHighlight(int row) {
    highlight(row);
    // Brings the category list back near the chosen row while the user moves through cards, aiming
    // two rows above it: choice 5 scrolls to 3.
    if (selectedIndex_ > 2)
        emit categoryScrollRequested(selectedIndex_ - 2, 0, 800);
}

bool ContentScreenModel::cardsFocused() const {
    if (gridLayout_)
        return categoryChosen_; // the chosen category's cards stand alone
    return !categoriesFocused_;
}

void ContentScreenModel::focusCategories(bool categories) {
    if (categories == categoriesFocused_)
        return;
    categoriesFocused_ = categories;
    // Moving to the cards starts at the first one; moving back leaves the highlight where it was.
    if (!categories && cards_.count() > 0)
        highlighted_ = 0;
    emit selectionChanged();
}

bool ContentScreenModel::handleKey(int key) {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The category grid has no cards beside it.
        if (gridLayout_ && !categoryChosen_)
            return true;
        focusCategories(!categoriesFocused_);
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool categoryGrid = gridLayout_ && !categoryChosen_;
    if (categoriesFocused_ && !(gridLayout_ && categoryChosen_)) {
        const int n = categories_.count();
        const int current = shownCategoryRow();
        if (n == 0)
            return false;
        // The category grid steps by its own columns; the category list is one column.
        const int step = categoryGrid ? columns_ : 1;
        int next = -2;
        switch (key) {
        case Qt::Key_Down:
            next = current + step < n ? current + step : -2;
            break;
        case Qt::Key_Up:
            next = current - step >= 0 ? current - step : -2;
            break;
        case Qt::Key_Right:
            next = categoryGrid ? (current + 1 < n ? current + 1 : -2) : 0;
            break;
        case Qt::Key_Left:
            next = categoryGrid ? (current > 0 ? current - 1 : -2) : 0;
            break;
        default:
            if (enter) {
                chooseCategory(current);
                return true;
            }
            return false;
        }
        // Up past the first row is left to the view (it leads to the top bar).
        if (next < 0)
            return key != Qt::Key_Up;
        const CategoryPtr category = categories_.record(next);
        // In the category grid moving only marks a tile; Enter opens it (with its check).
        if (categoryGrid || !UtilRepository::isAdult(category->title))
            selectCategory(next, true);
        else
            chooseCategory(next);
        return true;
    }
    const int n = cards_.count();
    const int h = highlighted_;
    switch (key) {
    case Qt::Key_Right:
        if (h + 1 < n)
            moveHighlight(h + 1);
        return true;
    case Qt::Key_Left:
        if (h > 0)
            moveHighlight(h - 1);
        return true;
    case Qt::Key_Down:
        if (h + columns_ < n)
            moveHighlight(h < 0 ? 0 : h + columns_);
        return true;
    case Qt::Key_Up:
        if (h < columns_)
            return false;
        moveHighlight(h - columns_);
        return true;
    default:
        if (enter && h >= 0) {
            chooseCard(h);
            return true;
        }
        return false;
    }
}

} // namespace lumora
