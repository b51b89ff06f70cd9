/*
 * Switches the browser between one model for live channels and one shared by movies and series,
 * creating each when its section first opens. The layout, the search flag and a chosen flag per
 * section are kept here, and passLayout() pushes them down whenever one changes. A section's
 * request to choose a category comes back through chooseCategory(), so the flag has one owner.
 * Before started() a type change is only recorded; afterwards it opens the section at once.
 */
#include "views/contents_screen_model.h"

#include "repositories/preferences.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "views/channels/channels_screen_model.h"
#include "views/contents/content_screen_model.h"
#include "views/my_app.h"

#include <algorithm>

namespace lumora {

ContentsScreenModel::ContentsScreenModel(QObject* parent) : ScreenModel(parent) {
    gridLayout_ = Preferences(storage()).gridLayout();
    // The entries a load could not list, and lists it could not refresh, are told once, when
    // the browser first shows that load.
    follow(contentBloc(), [this](const ContentState&) { tellUnplayable(); });
    // Covers a load that finished before this model began to follow the state. Being queued, it
    // runs from the event loop, after construction is complete.
    QMetaObject::invokeMethod(this, &ContentsScreenModel::tellUnplayable, Qt::QueuedConnection);
}

void ContentsScreenModel::started() {
    openSection();
}

// Runs on each content state change, so an empty notice is the normal case and shows nothing.
void ContentsScreenModel::tellUnplayable() {
    const QString notice = contentBloc().takeUnplayableNotice();
    if (!notice.isEmpty())
        util().showToast(notice);
    const QString refresh = contentBloc().takeRefreshNotice();
    if (!refresh.isEmpty())
        util().showToast(refresh, -1, 500);
    // A playlist chosen from the playlist screen opens its box without passing home.
    app().tellStoreNotices();
}

void ContentsScreenModel::setContentType(ContentsType type) {
    if (type == contentType_)
        return;
    contentType_ = type;
    // The new section is made before the signals go out, so views reacting to them already find
    // its model.
    if (isStarted())
        openSection();
    emit contentTypeChanged();
    emit categoryChosenChanged();
    // After the views saw the change: the section's view that goes was let go first.
    if (contentType_ == ContentsType::channel && contents_) {
        contents_->deleteLater();
        contents_.clear();
    } else if (contentType_ != ContentsType::channel && live_) {
        live_->deleteLater();
        live_.clear();
    }
}

void ContentsScreenModel::openSection() {
    if (contentType_ == ContentsType::channel) {
        if (!live_) {
            live_ = new ChannelsScreenModel(this);
            connect(live_, &ChannelsScreenModel::categoryChosenRequested, this,
                    &ContentsScreenModel::chooseCategory);
            // Layout, chosen flag and the channel whose PIN was given go in before the model is
            // completed, so it starts with them. The QML engine makes the classBegin() and
            // componentComplete() calls only for objects it creates itself, so they are made by
            // hand here.
            passLayout();
            live_->allowFirstChannel(pinGivenChannelId_);
            live_->classBegin();
            live_->componentComplete();
            emit liveChanged();
        }
        return;
    }
    if (!contents_) {
        contents_ = new ContentScreenModel(this);
        connect(contents_, &ContentScreenModel::categoryChosenRequested, this,
                &ContentsScreenModel::chooseCategory);
        passLayout();
        contents_->classBegin();
        contents_->componentComplete();
        emit contentsChanged();
        return;
    }
    // Movies and series share one model, so moving between them only hands it the new type and
    // that section's flag.
    passLayout();
}

void ContentsScreenModel::passLayout() {
    if (live_) {
        live_->setGridLayout(gridLayout());
        live_->setCategoryChosen(channelCategoryChosen_);
    }
    if (contents_) {
        const bool series = contentType_ == ContentsType::series;
        // While switching to live TV the old grid model can still exist; the check keeps it from
        // being given a type it does not show.
        if (contentType_ != ContentsType::channel)
            contents_->setContentType(series ? ContentsType::series : ContentsType::movie);
        contents_->setGridLayout(gridLayout());
        contents_->setCategoryChosen(series ? seriesCategoryChosen_ : movieCategoryChosen_);
    }
}

void ContentsScreenModel::setFromSearch(bool fromSearch) {
    if (fromSearch == fromSearch_)
        return;
    fromSearch_ = fromSearch;
    // gridLayout() and backShown() both depend on the search flag, so one signal covers all three
    // properties.
    emit layoutChanged();
    passLayout();
}

bool ContentsScreenModel::chosenFlag(ContentsType type) const {
    switch (type) {
    case ContentsType::channel:
        return channelCategoryChosen_;
    case ContentsType::series:
        return seriesCategoryChosen_;
    default:
        return movieCategoryChosen_;
    }
}

void ContentsScreenModel::setChosen(bool chosen) {
    // A reference to the shown section's own flag, so the write below leaves the others alone: a
    // category chosen under movies is still chosen after a visit to series.
    bool& flag = contentType_ == ContentsType::channel  ? channelCategoryChosen_
                 : contentType_ == ContentsType::series ? seriesCategoryChosen_
                                                        : movieCategoryChosen_;
    if (flag == chosen)
        return;
    flag = chosen;
    emit categoryChosenChanged();
    passLayout();
}

void ContentsScreenModel::chooseCategory() {
    setChosen(true);
}

void ContentsScreenModel::back() {
    // Only the grid layout has a category grid to return to, and gridLayout() is false when opened
    // from search; in those cases Back leaves at once.
    if (!fromSearch_ && categoryChosen() && gridLayout()) {
        setChosen(false);
        return;
    }
    leave();
}

bool ContentsScreenModel::handleKey(int key, int stop, int stopCount) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Backtab:
    case Qt::Key_Right:
    case Qt::Key_Tab: {
        // With no controls the upper bound would be -1, below the lower one, which std::clamp does
        // not allow. The key still counts as used.
        if (stopCount <= 0)
            return true;
        const bool back = key == Qt::Key_Left || key == Qt::Key_Backtab;
        // Of 3 controls, Right from 1 gives 2 and from 2 stays at 2; Left from 0 stays at 0. With
        // no control focused (-1), either direction lands on 0.
        emit topBarFocusRequested(std::clamp(stop + (back ? -1 : 1), 0, stopCount - 1));
        return true;
    }
    case Qt::Key_Down:
    case Qt::Key_Escape:
        emit topBarFocusRequested(-1);
        return true;
    default:
        return false;
    }
}

void ContentsScreenModel::leave() {
    contentBloc().clearSearch(true);
    if (!fromSearch_)
        contentBloc().selectChannel(true, -1);
    // Closing is only requested, after the shared state has been reset.
    emit closeRequested();
}

} // namespace lumora
