#pragma once

#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

// Where a search box's text goes: episode titles to the series state holder, anything else to
// the catalogue's first or second search text.
class SearchBoxModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using ScreenModel::ScreenModel;

    Q_INVOKABLE void send(lumora::contents_type::ContentsType kind, bool isFirst,
                          const QString& text);
};

} // namespace lumora
