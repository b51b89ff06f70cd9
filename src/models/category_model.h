#pragma once

#include "models/json_field.h"

#include <QList>
#include <memory>

namespace lumora {

// A category of movies, series or live channels; virtual ones ("all", "favorites", "recent",
// "continue-watching") head every non-empty list.
class CategoryModel {
public:
    QString id;
    QString title;

    template <json::FieldSource Map> explicit CategoryModel(const Map& map) {
        title = json::titleText(map.get("title"));
        id = json::requiredText(map.get("id"), "id");
    }
    explicit CategoryModel(const QJsonObject& map) : CategoryModel(json::QtMap(map)) {}
    CategoryModel(QString id, QString title) : id(std::move(id)), title(std::move(title)) {}
};

using CategoryPtr = std::shared_ptr<CategoryModel>;
using CategoryList = QList<CategoryPtr>;

} // namespace lumora
