#pragma once

#include "models/boxed_optional.h"
#include "models/display_text.h"
#include "models/episod_model.h"
#include "models/json_field.h"
#include "models/season_model.h"
#include "models/stream_headers.h"

#include <QList>
#include <memory>

namespace lumora {

// A movie or a series; the holder of the list knows which.
class ContentModel {
public:
    QString id;
    QString categoryId;
    QString title;
    QString icon;
    QString rating;
    QString extension;
    QString added; // seconds since the epoch, decimal; "0" when unknown
    QString m3uUrl;
    QString trailer;
    // Headers an M3U playlist names for this stream; null when none.
    StreamHeadersPtr headers;
    bool liked = false;
    bool watched = false;
    // A movie the playlist marks as DRM-protected: it is listed, but cannot be played here.
    bool drmProtected = false;
    double progress = 0.0;
    // Only series of an M3U playlist carry these; the parser attaches them.
    BoxedOptional<SeasonList> seasons;
    BoxedOptional<EpisodList> episods;

    // Every field as declared above; for builders that set them one by one.
    ContentModel() = default;
    template <json::FieldSource Map> explicit ContentModel(const Map& map) {
        title = json::titleText(map.get("title"));
        added = json::textOrAbsent(map.get("added"), "added");
        if (added.isEmpty())
            added = QStringLiteral("0");
        id = json::requiredText(map.get("id"), "id");
        categoryId = json::requiredText(map.get("category_id"), "category_id");
        icon = pictureAddress(json::textOrAbsent(map.get("icon"), "icon"));
        rating = json::textOrAbsent(map.get("rating"), "rating", QStringLiteral("0.0"));
        json::checkTextOrAbsent(map.get("rating5"), "rating5");
        extension = json::textOrAbsent(map.get("extension"), "extension");
        m3uUrl = json::textOrAbsent(map.get("m3u_url"), "m3u_url");
        trailer = json::textOrAbsent(map.get("trailer"), "trailer");
        liked = json::boolOrAbsent(map.get("liked"), "liked");
        watched = json::boolOrAbsent(map.get("watched"), "watched");
        progress = json::realOrAbsent(map.get("progress"), "progress");
    }
    explicit ContentModel(const QJsonObject& map) : ContentModel(json::QtMap(map)) {}
};

using ContentPtr = std::shared_ptr<ContentModel>;
using ContentList = QList<ContentPtr>;

} // namespace lumora
