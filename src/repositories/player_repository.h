#pragma once

#include "models/program_model.h"
#include "shared/utils/enums.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

class StorageRepository;
class UtilRepository;

// The playback service: stream addresses of the active Xtream Codes account, the history writes
// the catalogue state holders ask for, and the player controls. It holds no playback state.
class PlayerRepository : public QObject {
    Q_OBJECT
public:
    PlayerRepository(UtilRepository& util, StorageRepository& storage, QObject* parent = nullptr);

    // --- Stream addresses (player_repository.cpp) ---------------------------------------------
    // host/kind/user/password/id.extension; for "live" the "stream-format" setting picks the
    // extension. Credentials and ids are percent-encoded, so plain ones come out unchanged.
    Q_INVOKABLE QString getPlayUrl(const QString& kind, const QString& id,
                                   const QString& extension) const;
    // The archive address of a past programme; nothing when its start or stop is not a whole
    // number of seconds.
    std::optional<QString> getProgramPlayUrl(const QString& streamId,
                                             const ProgramModel& program) const;

    // --- History writes (player_repository.cpp) -----------------------------------------------
    // Each is one read, change and write of one list of the playlist box, in the stored forms of
    // history_lists.h. They complete with false, writing nothing, for kinds without a list or
    // when no playlist box is open.
    QCoro::Task<bool> watched(ContentsType kind, QString entry);
    QCoro::Task<bool> liked(ContentsType kind, QString entry);
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString key, double fraction);

    // --- Player controls (player_repository_controls.cpp) -------------------------------------

protected:
    UtilRepository& util_;
    StorageRepository& storage_;
};

} // namespace lumora
