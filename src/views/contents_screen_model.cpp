#include "views/contents_screen_model.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"

namespace lumora {

ContentsScreenModel::ContentsScreenModel(QObject* parent) : ScreenModel(parent) {
    const QString mode = storage().getCoreData(storage_keys::contentCategoryViewMode);
    gridLayout_ = !mode.isEmpty() && mode != QLatin1String("list");
    // The entries a load could not list are told once, when the browser first shows that load.
    follow(contentBloc(), [this](const ContentState&) { tellUnplayable(); });
    QMetaObject::invokeMethod(this, &ContentsScreenModel::tellUnplayable, Qt::QueuedConnection);
}

void ContentsScreenModel::tellUnplayable() {
    const QString notice = contentBloc().takeUnplayableNotice();
    if (!notice.isEmpty())
        util().showToast(notice);
}

void ContentsScreenModel::setContentType(ContentsType type) {
    if (type == contentType_)
        return;
    contentType_ = type;
    emit contentTypeChanged();
    emit categoryChosenChanged();
}

void ContentsScreenModel::setFromSearch(bool fromSearch) {
    if (fromSearch == fromSearch_)
        return;
    fromSearch_ = fromSearch;
    emit layoutChanged();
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
    bool& flag = contentType_ == ContentsType::channel  ? channelCategoryChosen_
                 : contentType_ == ContentsType::series ? seriesCategoryChosen_
                                                        : movieCategoryChosen_;
    if (flag == chosen)
        return;
    flag = chosen;
    emit categoryChosenChanged();
}

void ContentsScreenModel::chooseCategory() {
    setChosen(true);
}

void ContentsScreenModel::back() {
    if (!fromSearch_ && categoryChosen() && gridLayout()) {
        setChosen(false);
        return;
    }
    leave();
}

void ContentsScreenModel::leave() {
    contentBloc().clearSearch(true);
    if (!fromSearch_)
        contentBloc().selectChannel(true, -1);
    emit closeRequested();
}

} // namespace lumora
