#pragma once

#include <QJsonArray>

namespace lumora::devserver {

// The portal's UI languages: objects with "code", "name" and "words" (one text per text key of
// the app). English first, then German with every key translated.
QJsonArray portalLanguages();

} // namespace lumora::devserver
