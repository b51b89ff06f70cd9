#pragma once

#include "models/boxed_optional.h"
#include "models/channel_guide_info.h"
#include "models/display_text.h"
#include "models/json_field.h"
#include "models/program_model.h"
#include "models/stream_headers.h"

#include <QList>
#include <memory>

namespace lumora {

// A live channel.
class ChannelModel {
public:
    QString id;
    QString title;
    QString icon;
    QString extension;
    QString categoryId;
    QString m3uUrl;
    // The number an M3U playlist gives the channel (tvg-chno); empty when it gives none.
    QString number;
    // Headers the playlist names for this stream; null when none.
    StreamHeadersPtr headers;
    // The guide the live channels screen last showed for this channel.
    BoxedOptional<ProgramList> programs;
    bool hasArchive = false;
    // M3U only: the guide id, names and catch-up rule of the entry; null when it gives none.
    ChannelGuideInfoPtr guide;
    bool liked = false;
    bool watched = false;
    // The playlist marks the stream as DRM-protected: it is listed, but cannot be played here.
    bool drmProtected = false;

    // Every field as declared above; for builders that set them one by one.
    ChannelModel() = default;

    template <json::FieldSource Map> explicit ChannelModel(const Map& map) {
        // The fallback comes first, so a name of only "=" ends up empty.
        title = json::titleText(map.get("name"));
        title.remove(QLatin1Char('='));
        id = map.get("stream_id").textForm();
        json::checkTextOrAbsent(map.get("stream_type"), "stream_type");
        icon = pictureAddress(json::textOrAbsent(map.get("stream_icon"), "stream_icon"));
        json::checkTextOrAbsent(map.get("added"), "added");
        extension = json::textOrAbsent(map.get("container_extension"), "container_extension",
                                       QStringLiteral("ts"));
        const json::Field archive = map.get("tv_archive");
        // Only the number 1: the text "1" does not count here.
        hasArchive = archive.isNumber() && archive.numberValue() == 1.0;
        categoryId = json::textOrAbsent(map.get("category_id"), "category_id");
        m3uUrl = json::textOrAbsent(map.get("m3u_url"), "m3u_url");
        liked = json::boolOrAbsent(map.get("liked"), "liked");
        watched = json::boolOrAbsent(map.get("watched"), "watched");
    }
    explicit ChannelModel(const QJsonObject& map) : ChannelModel(json::QtMap(map)) {}
};

using ChannelPtr = std::shared_ptr<ChannelModel>;
using ChannelList = QList<ChannelPtr>;

} // namespace lumora
