/*
 * Converts content kinds to and from their names through Qt's meta-object data, so the
 * enumerator's own spelling is the name, matched case-sensitively. Unknown values give an empty
 * string.
 */
#include "shared/utils/enums.h"

#include <QMetaEnum>

namespace lumora {

QString contentsTypeName(ContentsType type) {
    const char* key = QMetaEnum::fromType<ContentsType>().valueToKey(int(type));
    return key ? QString::fromLatin1(key) : QString();
}

std::optional<ContentsType> contentsTypeFromName(QStringView name) {
    bool ok = false;
    const int value = QMetaEnum::fromType<ContentsType>().keyToValue(name.toLatin1(), &ok);
    if (!ok)
        return std::nullopt;
    return ContentsType(value);
}

} // namespace lumora
