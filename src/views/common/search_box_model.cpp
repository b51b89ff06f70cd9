/*
 * Forwards a search box's text to one of two shared state holders; isFirst matters only outside
 * episode searches.
 */
#include "views/common/search_box_model.h"

#include "state/content_bloc.h"
#include "state/episods_bloc.h"

namespace lumora {

void SearchBoxModel::send(ContentsType kind, bool isFirst, const QString& text) {
    if (kind == ContentsType::episod)
        episodsBloc().searchTitle(text);
    else
        contentBloc().searchTitle(isFirst, text);
}

} // namespace lumora
