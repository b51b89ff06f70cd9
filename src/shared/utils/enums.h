#pragma once

#include <QString>

namespace lumora {

// Kinds of content. Code that branches on the kind treats every member it does not name as
// nothing to do.
enum class ContentsType { movie, episod, series, channel, program, none, m3u };

QString contentsTypeName(ContentsType type);

} // namespace lumora
