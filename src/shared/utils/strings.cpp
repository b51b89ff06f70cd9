/*
 * Keeps the word map in one static, so a reference from data() shows the new words after
 * replace().
 */
#include "shared/utils/strings.h"

namespace lumora {
namespace {
QVariantMap& words() {
    static QVariantMap map;
    return map;
}
} // namespace

const QVariantMap& LanguageStrings::data() {
    return words();
}
void LanguageStrings::replace(QVariantMap map) {
    words() = std::move(map);
}

} // namespace lumora
