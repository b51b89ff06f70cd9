#pragma once

#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class ChannelsScreenModel;
class ContentScreenModel;

// The contents browser without its pixels: the section shown, the category layout read once
// when it opens, whether each section shows a chosen category, and Back and Leave. It owns the
// model of the section shown (the movie and series grid, or live TV), made when the section
// opens and let go when another kind opens, and gives it the layout and the chosen flag.
class ContentsScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY contentTypeChanged)
    Q_PROPERTY(bool fromSearch READ fromSearch WRITE setFromSearch NOTIFY layoutChanged)
    // A channel opened from search whose PIN was given there.
    Q_PROPERTY(QString pinGivenChannelId MEMBER pinGivenChannelId_)
    Q_PROPERTY(bool gridLayout READ gridLayout NOTIFY layoutChanged)
    // The shown section's flag: in the grid layout, its items instead of its category grid.
    Q_PROPERTY(bool categoryChosen READ categoryChosen NOTIFY categoryChosenChanged)
    Q_PROPERTY(bool backShown READ backShown NOTIFY layoutChanged)
    // The movie or series section while one of them shows, else null.
    Q_PROPERTY(lumora::ContentScreenModel* contents READ contents NOTIFY contentsChanged)
    // The live section while it shows, else null.
    Q_PROPERTY(lumora::ChannelsScreenModel* live READ live NOTIFY liveChanged)

public:
    explicit ContentsScreenModel(QObject* parent = nullptr);

    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    bool fromSearch() const { return fromSearch_; }
    void setFromSearch(bool fromSearch);
    bool gridLayout() const { return gridLayout_ && !fromSearch_; }
    bool backShown() const { return gridLayout() || fromSearch_; }
    bool categoryChosen() const { return chosenFlag(contentType_); }
    ContentScreenModel* contents() const { return contents_; }
    ChannelsScreenModel* live() const { return live_; }

    Q_INVOKABLE void chooseCategory();
    // The back button (and Escape): a chosen category returns to its grid, else Leave.
    Q_INVOKABLE void back();
    // Clears the browser's search text (and the live selection unless opened from search), then
    // asks the screen to close.
    Q_INVOKABLE void leave();
    // The top bar's keys, from the control at `stop` of its `stopCount` (-1: none): Left and
    // Backtab ask for the control before, Right and Tab for the one after (staying at the
    // ends), Down and Escape give the keys back to the section. True when the key was used; the
    // section's own keys are its model's.
    Q_INVOKABLE bool handleKey(int key, int stop, int stopCount);

signals:
    void contentTypeChanged();
    void layoutChanged();
    void categoryChosenChanged();
    void contentsChanged();
    void liveChanged();
    void closeRequested();
    // -1: the section below the bar.
    void topBarFocusRequested(int stop);

protected:
    // The section given by the route opens.
    void started() override;

private:
    void tellUnplayable();
    bool chosenFlag(ContentsType type) const;
    void setChosen(bool chosen);
    // Makes the model of the section contentType names, unless it is there.
    void openSection();
    // The shown section gets the layout and its chosen flag.
    void passLayout();

    ContentsType contentType_ = ContentsType::movie;
    bool fromSearch_ = false;
    QString pinGivenChannelId_;
    bool gridLayout_ = false;
    bool channelCategoryChosen_ = false;
    bool movieCategoryChosen_ = false;
    bool seriesCategoryChosen_ = false;
    // Let go with deleteLater when another kind opens: its view is let go the same way first.
    QPointer<ContentScreenModel> contents_;
    QPointer<ChannelsScreenModel> live_;
};

} // namespace lumora
