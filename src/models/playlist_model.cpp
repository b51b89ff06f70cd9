/*
 * Reads a playlist from a JSON object; url alone can throw, the other fields taking any kind as
 * text.
 */
#include "models/playlist_model.h"

namespace lumora {

PlayListModel::PlayListModel(const QJsonObject& map) {
    const json::QtMap fields(map);
    id = fields.get("id").textForm();
    title = json::titleText(fields.get("name"));
    url = json::requiredText(fields.get("url"), "url");
    isProtected = fields.get("is_protected").textForm() == QLatin1String("1");
}

} // namespace lumora
