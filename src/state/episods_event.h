#pragma once

#include "models/content_model.h"

#include <QJsonObject>
#include <QString>

namespace lumora {

class ContentBloc;

struct LoadEpisods {
    ContentPtr content;
    QJsonObject details; // the series details from the server; empty for M3U
    QString toString() const {
        return QStringLiteral("LoadEpisods(content: %1)").arg(content ? content->id : QString());
    }
};

struct SearchEpisodsTitle {
    QString title;
    QString toString() const { return QStringLiteral("SearchEpisodsTitle(title: %1)").arg(title); }
};

struct ClearEpisods {
    QString toString() const { return QStringLiteral("ClearEpisods()"); }
};

// `catalogue` is how the sender's screen reaches the catalogue state holder, which learns of a
// series' first liked or watched episode.
struct LikedEpisod {
    QString key; // series id, "-", episode id
    bool liked = false;
    ContentBloc* catalogue = nullptr;
    QString toString() const {
        return QStringLiteral("LikedEpisod(key: %1, liked: %2)").arg(key, liked ? "true" : "false");
    }
};

struct WatchedEpisod {
    QString key; // series id, "-", episode id
    ContentBloc* catalogue = nullptr;
    QString toString() const { return QStringLiteral("WatchedEpisod(key: %1)").arg(key); }
};

struct AddToContinueEpisods {
    QString key; // series id, ":", episode id
    double progress = 0.0;
    QString toString() const {
        return QStringLiteral("AddToContinueEpisods(key: %1, progress: %2)").arg(key).arg(progress);
    }
};

struct SelectEpisod {
    bool isSeason = false;
    int index = -1;
    QString toString() const {
        return QStringLiteral("SelectEpisod(isSeason: %1, index: %2)")
            .arg(isSeason ? "true" : "false")
            .arg(index);
    }
};

} // namespace lumora
