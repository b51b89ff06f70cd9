#pragma once

#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/program_model.h"
#include "player/player.h"
#include "shared/utils/enums.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

class StorageRepository;
class UtilRepository;

// --- Player control types (player_repository_controls.cpp) -----------------------------------
// A track chooser dialog as the screen shows it.
struct TrackChooser {
    QString title;
    QList<MediaTrack> choices;
    QStringList labels; // upper-cased: AUTO, OFF, ENG, ...
    int selected = -1;  // row of the player's current track, -1 when it is not offered
    int width = 400;
    int height = 0; // 50 per row plus 200, at most 600
    // Row to scroll to the top after the first layout (3 above a preselected row past 7).
    int firstVisibleRow = 0;
};

// The screen a chooser appears on (the control bar).
class TrackChooserHost {
public:
    virtual ~TrackChooserHost() = default;
    // Shows the chooser; choose(row) runs when the user confirms a row.
    virtual void showTrackChooser(const TrackChooser& chooser,
                                  std::function<void(int row)> choose) = 0;
};
// --- end of player control types ----------------------------------------------------------------

// The playback service: stream addresses of the active Xtream Codes account, the history writes
// the catalogue state holders ask for, and the player controls. It holds no playback state.
class PlayerRepository : public QObject {
    Q_OBJECT
public:
    PlayerRepository(UtilRepository& util, StorageRepository& storage, QObject* parent = nullptr);

    // --- Stream addresses (player_repository.cpp) ---------------------------------------------
    // The address a record plays from: an M3U entry's own address, otherwise the Xtream Codes
    // address of its kind ("live", "movie" or "series").
    QString playUrlOf(const ChannelModel& channel) const;
    QString playUrlOf(const ContentModel& movie) const;
    QString playUrlOf(const EpisodModel& episod) const;
    // The archive address of a past programme of the channel, by the active source's rule;
    // nothing when the programme cannot be played from the archive.
    std::optional<QString> playUrlOf(const ChannelModel& channel,
                                     const ProgramModel& program) const;
    // host/kind/user/password/id.extension; for "live" the "stream-format" setting picks the
    // extension. Credentials and ids are percent-encoded, so plain ones come out unchanged.
    Q_INVOKABLE QString getPlayUrl(const QString& kind, const QString& id,
                                   const QString& extension) const;
    // The archive address of a past programme; nothing when its start or stop is not a whole
    // number of seconds.
    std::optional<QString> getProgramPlayUrl(const QString& streamId,
                                             const ProgramModel& program) const;
    // The same for an M3U channel, from its catch-up attributes; nothing without them.
    std::optional<QString> getM3uProgramPlayUrl(const ChannelModel& channel,
                                                const ProgramModel& program) const;

    // --- History writes (player_repository.cpp) -----------------------------------------------
    // Each is one read, change and write of one list of the playlist box, in the stored forms of
    // history_lists.h. They complete with false, writing nothing, for kinds without a list or
    // when no playlist box is open.
    QCoro::Task<bool> watched(ContentsType kind, QString entry);
    QCoro::Task<bool> liked(ContentsType kind, QString entry);
    // Puts the favourite mark in the wanted state; setting it again writes nothing.
    QCoro::Task<bool> setLiked(ContentsType kind, QString entry, bool liked);
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString key, double fraction);

    // --- Player controls (player_repository_controls.cpp) -------------------------------------
    // Volume in steps of 10; the player holds the result within its range.
    void volumUp(Player& player);
    void volumDown(Player& player);
    // 30 seconds on (at most to the end) or back (at least to the start).
    void seekForward(Player& player);
    void seekPreview(Player& player);
    static std::chrono::microseconds seekForwardTarget(std::chrono::microseconds position,
                                                       std::chrono::microseconds duration);
    static std::chrono::microseconds seekPreviewTarget(std::chrono::microseconds position);

    // The track choosers. With nothing but the pseudo-tracks a toast says so; otherwise the
    // screen shows the chooser and the action runs with the confirmed track.
    void setSubtitle(TrackChooserHost& context, Player& player,
                     std::function<void(const MediaTrack&)> action);
    void setAutioTrack(TrackChooserHost& context, Player& player,
                       std::function<void(const MediaTrack&)> action);
    // Rows offered from a track list: each pseudo-track once, then the first track of each
    // language; tracks without a language are never offered.
    static QList<MediaTrack> trackChoices(const QList<MediaTrack>& tracks);
    // Row labels, upper-cased: the texts given for "no" and "auto", else the language tag.
    static QStringList choiceLabels(const QList<MediaTrack>& choices, const QString& offText,
                                    const QString& autoText);
    // The whole chooser for a list and its current track; nothing when there is nothing to choose.
    std::optional<TrackChooser> subtitleChooser(const PlayerSnapshot& state) const;
    std::optional<TrackChooser> audioChooser(const PlayerSnapshot& state) const;

protected:
    UtilRepository& util_;
    StorageRepository& storage_;
};

} // namespace lumora
