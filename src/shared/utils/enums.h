#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <optional>

namespace lumora {

// Kinds of content. Code that branches on the kind treats every member it does not name as
// nothing to do. In a class of its own (never made) so that QML sees the kinds as one enumeration.
class contents_type : public QObject {
    Q_OBJECT
public:
    enum class ContentsType { movie, episod, series, channel, program, none, m3u };
    Q_ENUM(ContentsType)
    // The same kinds as QML spells them: its enumerators must start upper-case.
    enum Kind { Movie, Episod, Series, Channel, Program, None, M3u };
    Q_ENUM(Kind)
};
using ContentsType = contents_type::ContentsType;
static_assert(int(ContentsType::m3u) == contents_type::M3u &&
              int(ContentsType::channel) == contents_type::Channel);

// The one place where a kind and its name ("movie", "episod", …) meet.
QString contentsTypeName(ContentsType type);
std::optional<ContentsType> contentsTypeFromName(QStringView name);

} // namespace lumora
