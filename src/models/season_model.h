#pragma once

#include "models/display_text.h"
#include "models/json_field.h"

#include <QList>
#include <memory>

namespace lumora {

// One season of a series; its episodes are those whose `season` equals `seasonNumber`.
class SeasonModel {
public:
    QString title;
    QString cover;
    QString seasonNumber;

    // Every field as declared above; for builders that set them one by one.
    SeasonModel() = default;
    template <json::FieldSource Map> explicit SeasonModel(const Map& map) {
        title = json::titleText(map.get("name"));
        cover = pictureAddress(json::textOrAbsent(map.get("cover"), "cover"));
        seasonNumber = map.get("season_number").textForm();
        json::checkTextOrAbsent(map.get("releaseDate"), "releaseDate");
        json::checkTextOrAbsent(map.get("cover_big"), "cover_big");
    }
    explicit SeasonModel(const QJsonObject& map) : SeasonModel(json::QtMap(map)) {}
};

using SeasonPtr = std::shared_ptr<SeasonModel>;
using SeasonList = QList<SeasonPtr>;

} // namespace lumora
