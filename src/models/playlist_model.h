#pragma once

#include "models/json_field.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace lumora {

// One playlist of the device, as the portal lists it. Plain value: a new list from the portal
// compares equal to the old one when nothing changed.
class PlayListModel {
public:
    QString id;
    QString title;
    QString url;
    bool isProtected = false;

    PlayListModel() = default;
    PlayListModel(QString id, QString title, QString url, bool isProtected = false)
        : id(std::move(id)), title(std::move(title)), url(std::move(url)),
          isProtected(isProtected) {}
    // "id" in text form ("null" when absent), "name" ("Unknown" when absent or empty), "url"
    // (must be text: throws json::RecordError otherwise), "is_protected" (1 or "1").
    explicit PlayListModel(const QJsonObject& map);

    bool operator==(const PlayListModel&) const = default;
};

using PlayListList = QList<PlayListModel>;

// One query parameter of a playlist URL: the key and the first value given for it.
struct UriQuerytModel {
    QString key;
    QString value;
    bool operator==(const UriQuerytModel&) const = default;
};

} // namespace lumora
