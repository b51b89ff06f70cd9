#pragma once

#include "models/display_text.h"
#include "models/json_field.h"
#include "models/stream_headers.h"

#include <QList>
#include <memory>

namespace lumora {

// One episode of a series.
class EpisodModel {
public:
    QString id;
    QString seriesId;
    QString title;
    QString icon;
    QString season;
    QString extension;
    QString overview;
    QString m3uUrl;
    // Headers an M3U playlist names for this stream; null when none.
    StreamHeadersPtr headers;
    bool liked = false;
    bool watched = false;
    // The playlist marks the episode as DRM-protected: it is listed, but cannot be played here.
    bool drmProtected = false;
    double progress = 0.0;

    // Every field as declared above; for builders that set them one by one.
    EpisodModel() = default;
    template <json::FieldSource Map> explicit EpisodModel(const Map& map) {
        title = json::titleText(map.get("title"));
        id = map.get("id").textForm();
        seriesId = map.get("series_id").textForm();
        icon = pictureAddress(json::textOrAbsent(map.get("movie_image"), "movie_image"));
        const json::Field seasonValue = map.get("season");
        season = seasonValue.isAbsent() ? QStringLiteral("1") : seasonValue.textForm();
        extension = json::textOrAbsent(map.get("container_extension"), "container_extension",
                                       QStringLiteral("mp4"));
        json::checkTextOrAbsent(map.get("added"), "added");
        overview = json::textOrAbsent(map.get("overview"), "overview");
        m3uUrl = json::textOrAbsent(map.get("m3u_url"), "m3u_url");
        liked = json::boolOrAbsent(map.get("liked"), "liked");
        watched = json::boolOrAbsent(map.get("watched"), "watched");
        progress = json::realOrAbsent(map.get("progress"), "progress");
    }
    explicit EpisodModel(const QJsonObject& map) : EpisodModel(json::QtMap(map)) {}
};

using EpisodPtr = std::shared_ptr<EpisodModel>;
using EpisodList = QList<EpisodPtr>;

} // namespace lumora
