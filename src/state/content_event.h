/*
 * Plain value records, one for each kind of request the catalogue state holder accepts.
 * ContentBloc fills one in, Bloc::add() sends its toString() to the observer, and the handler then
 * receives its own copy, which stays valid across waits. The defaults stand for "nothing chosen":
 * no content type, no id, index -1.
 */
#pragma once

#include "models/program_model.h"
#include "shared/utils/enums.h"

#include <QString>
#include <QStringList>

namespace lumora {

// Events of the catalogue state holder. Their text forms go to the log, so they never carry a
// playlist address (it may hold credentials).
struct LoadContents {
    QString m3uUrl; // empty for an Xtream Codes account
    QString toString() const {
        return QStringLiteral("LoadContents(source: %1)")
            .arg(m3uUrl.isEmpty() ? QStringLiteral("xtream") : QStringLiteral("m3u"));
    }
};

struct SearchContentTitle {
    // True selects searchTitle in the state, false selects secondSearchTitle.
    bool isFirst = true;
    QString title;
    QString toString() const {
        // Both values go into one arg() call, which fills the markers in a single pass, so a typed
        // title containing "%1" is kept as typed.
        return QStringLiteral("SearchContentTitle(isFirst: %1, title: %2)")
            .arg(isFirst ? "true" : "false", title);
    }
};

struct ClearContentSearch {
    bool isFirst = true;
    QString toString() const {
        return QStringLiteral("ClearContentSearch(isFirst: %1)").arg(isFirst ? "true" : "false");
    }
};

struct LikedContent {
    ContentsType contentType = ContentsType::none;
    QString id;
    // The wanted value, not a toggle, so sending the event twice has the same result as sending it
    // once.
    bool liked = false;
    QString toString() const {
        return QStringLiteral("LikedContent(contentType: %1, id: %2, liked: %3)")
            .arg(contentsTypeName(contentType), id, liked ? "true" : "false");
    }
};

struct WatchedContent {
    ContentsType contentType = ContentsType::none;
    QString id;
    QString toString() const {
        return QStringLiteral("WatchedContent(contentType: %1, id: %2)")
            .arg(contentsTypeName(contentType), id);
    }
};

struct AddToContinueMovies {
    QString id;
    double progress = 0.0;
    QString toString() const {
        return QStringLiteral("AddToContinueMovies(id: %1, progress: %2)").arg(id).arg(progress);
    }
};

struct ClearLocalContent {
    ContentsType contentType = ContentsType::none;
    QStringList ids;
    QString toString() const {
        // Ids 4 and 9 are written as "ids: [4, 9]"; an empty list gives "ids: []".
        return QStringLiteral("ClearLocalContent(contentType: %1, ids: [%2])")
            .arg(contentsTypeName(contentType), ids.join(QStringLiteral(", ")));
    }
};

struct SelectChannel {
    bool isCategory = false;
    // Counts as a category or a channel position depending on isCategory; -1 means no selection.
    int index = -1;
    QString toString() const {
        return QStringLiteral("SelectChannel(isCategory: %1, index: %2)")
            .arg(isCategory ? "true" : "false")
            .arg(index);
    }
};

struct UpdatePrograms {
    ProgramList programs;
    QString toString() const {
        // Logs the number of programmes only, which keeps a long guide out of the log.
        return QStringLiteral("UpdatePrograms(programs: %1)").arg(programs.size());
    }
};

struct SelectProgram {
    int index = -1;
    QString toString() const { return QStringLiteral("SelectProgram(index: %1)").arg(index); }
};

struct ClearContents {
    QString toString() const { return QStringLiteral("ClearContents()"); }
};

} // namespace lumora
