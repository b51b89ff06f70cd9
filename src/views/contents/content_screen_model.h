#pragma once

#include "lists/category_list_model.h"
#include "lists/content_list_model.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lumora {

struct ContentState;

// The movie or series grid without its pixels: the kind's categories (hidden ones left out,
// filtered by the search text in the category grid) beside the cards of the selected one, in
// the chosen order; the keyboard moves; the parental check before a category or a card opens.
class ContentScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY contentTypeChanged)
    Q_PROPERTY(bool gridLayout READ gridLayout WRITE setGridLayout NOTIFY layoutChanged)
    Q_PROPERTY(bool categoryChosen READ categoryChosen WRITE setCategoryChosen NOTIFY layoutChanged)
    // Cards per row as laid out; the Up and Down keys move by it.
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(lumora::CategoryListModel* categories READ categories CONSTANT)
    Q_PROPERTY(lumora::ContentListModel* cards READ cards CONSTANT)
    Q_PROPERTY(int selectedCategoryIndex READ selectedCategoryIndex NOTIFY selectionChanged)
    // The row whose cards are shown (the second one before the user chooses).
    Q_PROPERTY(int shownCategoryRow READ shownCategoryRow NOTIFY selectionChanged)
    Q_PROPERTY(QString shownCategoryTitle READ shownCategoryTitle NOTIFY selectionChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY selectionChanged)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY selectionChanged)
    Q_PROPERTY(bool categoriesFocused READ categoriesFocused NOTIFY selectionChanged)
    // The keys move the card highlight: the cards are shown and the category list (if any) has
    // not got them.
    Q_PROPERTY(bool cardsFocused READ cardsFocused NOTIFY selectionChanged)
    Q_PROPERTY(int sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateRead)
    Q_PROPERTY(bool noContent READ noContent NOTIFY stateRead)
    // Why this kind's lists could not be loaded ("" when they were); shown in the no-content view.
    Q_PROPERTY(QString failure READ failure NOTIFY stateRead)

public:
    explicit ContentScreenModel(QObject* parent = nullptr);

    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    bool gridLayout() const { return gridLayout_; }
    void setGridLayout(bool grid);
    bool categoryChosen() const { return categoryChosen_; }
    void setCategoryChosen(bool chosen);
    int columns() const { return columns_; }
    void setColumns(int columns);
    CategoryListModel* categories() { return &categories_; }
    ContentListModel* cards() { return &cards_; }
    int selectedCategoryIndex() const { return selectedIndex_; }
    int shownCategoryRow() const;
    QString shownCategoryTitle() const;
    int highlightedIndex() const { return highlighted_; }
    int cardCount() const { return cards_.count(); }
    bool categoriesFocused() const { return categoriesFocused_; }
    bool cardsFocused() const;
    int sortOrder() const { return cards_.sortOrder(); }
    void setSortOrder(int order);
    bool loading() const { return loading_; }
    bool noContent() const { return categories_.noContent() || !failure_.isEmpty(); }
    QString failure() const { return failure_; }

    // A category row or tile was chosen: after the parental check, every time, when its title
    // is adult.
    Q_INVOKABLE void chooseCategory(int row);
    // A card was chosen: after the parental check when the card's own category or its title is
    // adult (unless that category is the one shown, unlocked when chosen), the detail screen opens.
    Q_INVOKABLE void chooseCard(int row);
    Q_INVOKABLE void highlight(int row);
    Q_INVOKABLE void focusCategories(bool categories);
    // Arrow keys, Tab and Enter; true when the key was used (Up past the top is not).
    Q_INVOKABLE bool handleKey(int key);

    // The red part of a card's progress bar: the whole tenths watched against the whole tenths
    // left (0.35 gives 3 to 6).
    Q_INVOKABLE static double progressRedShare(double progress);

    // Whether opening this item needs the PIN first.
    bool needsPin(const ContentModel& item) const;

signals:
    void contentTypeChanged();
    void layoutChanged();
    // Apart from the layout: the view sets the columns from the layout.
    void columnsChanged();
    void selectionChanged();
    void sortOrderChanged();
    void stateRead();
    // The browser shows the chosen category's items (grid layout).
    void categoryChosenRequested();
    // The cards go back to the top.
    void cardsRewound();
    // The category list shows `row` at its top (animated over `milliseconds`, after `delay`).
    void categoryScrollRequested(int row, int delay, int milliseconds);
    // The detail screen is to open on this record.
    void detailRequested(lumora::ContentRef content);

protected:
    // The categories are listed and counted a frame before the cards are read from the
    // catalogue state (counting 100k items and making the first cards do not share one frame);
    // later states are read as they come.
    void started() override;

private:
    // `cardsLater`: the categories now and the cards a frame later (a new catalogue under an
    // open screen: listing and counting 100k items and filtering them are each most of a frame).
    void rebuild(const ContentState& state, bool cardsLater = false);
    void rebuildCards(const ContentState& state);
    void listCategories(const ContentState& state);
    // Only the search text changed.
    void applySearch(const QString& text);
    void applySelection();
    void selectCategory(int row, bool byKey);
    void moveHighlight(int row);
    void openDetail(const ContentPtr& item);
    const CategoryList& kindCategories(const ContentState& state) const;

    ContentsType contentType_ = ContentsType::movie;
    bool gridLayout_ = false;
    bool categoryChosen_ = false;
    int columns_ = 5;
    CategoryListModel categories_;
    ContentListModel cards_;
    int selectedIndex_ = -1;
    int highlighted_ = -1;
    bool categoriesFocused_ = true;
    bool loading_ = false;
    QString failure_;
    QTimer cardsStep_;
    // The adult category whose PIN the user gave when choosing it: its cards open without a
    // second prompt while it stays the one shown. Cleared by any other choice and by a change
    // of kind.
    QString unlockedCategoryId_;
};

} // namespace lumora
