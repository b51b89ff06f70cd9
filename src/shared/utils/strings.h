#pragma once

#include <QVariantMap>

namespace lumora {

// The active word map of the portal's language. Replaced whole, never merged; empty until the
// first authentication, so every text shows its default until then.
class LanguageStrings {
public:
    static const QVariantMap& data();
    static void replace(QVariantMap words);
};

} // namespace lumora
