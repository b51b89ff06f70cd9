#include "shared/utils/enums.h"

namespace lumora {

QString contentsTypeName(ContentsType type) {
    switch (type) {
    case ContentsType::movie:
        return QStringLiteral("movie");
    case ContentsType::episod:
        return QStringLiteral("episod");
    case ContentsType::series:
        return QStringLiteral("series");
    case ContentsType::channel:
        return QStringLiteral("channel");
    case ContentsType::program:
        return QStringLiteral("program");
    case ContentsType::none:
        return QStringLiteral("none");
    case ContentsType::m3u:
        return QStringLiteral("m3u");
    }
    return {};
}

} // namespace lumora
