#pragma once

#include "models/json_field.h"

#include <QList>
#include <memory>

namespace lumora {

// One programme-guide entry. Xtream servers send title and description base-64 encoded; the
// record keeps them so and the screens decode for display.
class ProgramModel {
public:
    QString id;
    QString title;
    QString start; // seconds since the epoch, decimal
    QString stop;
    QString description;
    bool hasArchive = false;

    template <json::FieldSource Map> explicit ProgramModel(const Map& map) {
        title = json::titleText(map.get("title"));
        id = map.get("id").textForm();
        start = map.get("start_timestamp").textForm();
        stop = map.get("stop_timestamp").textForm();
        description = json::requiredText(map.get("description"), "description");
        const json::Field archive = map.get("has_archive");
        // Servers send 1 or "1"; both mean the archive has it.
        hasArchive =
            (archive.isAbsent() ? QStringLiteral("0") : archive.textForm()) == QLatin1String("1");
    }
    explicit ProgramModel(const QJsonObject& map) : ProgramModel(json::QtMap(map)) {}
};

using ProgramPtr = std::shared_ptr<ProgramModel>;
using ProgramList = QList<ProgramPtr>;

} // namespace lumora
