#pragma once

#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

// The contents browser without its pixels: the section shown, the category layout read once
// when it opens, whether each section shows a chosen category, and Back and Leave.
class ContentsScreenModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY contentTypeChanged)
    Q_PROPERTY(bool fromSearch READ fromSearch WRITE setFromSearch NOTIFY layoutChanged)
    Q_PROPERTY(bool gridLayout READ gridLayout NOTIFY layoutChanged)
    // The shown section's flag: in the grid layout, its items instead of its category grid.
    Q_PROPERTY(bool categoryChosen READ categoryChosen NOTIFY categoryChosenChanged)
    Q_PROPERTY(bool backShown READ backShown NOTIFY layoutChanged)

public:
    explicit ContentsScreenModel(QObject* parent = nullptr);

    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    bool fromSearch() const { return fromSearch_; }
    void setFromSearch(bool fromSearch);
    bool gridLayout() const { return gridLayout_ && !fromSearch_; }
    bool backShown() const { return gridLayout() || fromSearch_; }
    bool categoryChosen() const { return chosenFlag(contentType_); }

    Q_INVOKABLE void chooseCategory();
    // The back button (and Escape): a chosen category returns to its grid, else Leave.
    Q_INVOKABLE void back();
    // Clears the browser's search text (and the live selection unless opened from search), then
    // asks the screen to close.
    Q_INVOKABLE void leave();

signals:
    void contentTypeChanged();
    void layoutChanged();
    void categoryChosenChanged();
    void closeRequested();

private:
    void tellUnplayable();
    bool chosenFlag(ContentsType type) const;
    void setChosen(bool chosen);

    ContentsType contentType_ = ContentsType::movie;
    bool fromSearch_ = false;
    bool gridLayout_ = false;
    bool channelCategoryChosen_ = false;
    bool movieCategoryChosen_ = false;
    bool seriesCategoryChosen_ = false;
};

} // namespace lumora
