#pragma once

#include "lists/record_refs.h"
#include "models/channel_model.h"
#include "models/program_model.h"
#include "player/player.h"
#include "repositories/player_repository.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lumora {

// One programme line of the channel information: the "Live" label, start time and title.
struct ProgrammeLine {
    bool live = false;
    QString startText;
    QString title;

    QVariantMap toMap() const;
};

// The rules behind the control bar: status from the player's streams, controls shown and hidden
// by the pointer with the hide timer, the key table, the track choosers and the channel and
// programme information. The QML bar keeps the layout.
class PlayerControlBarModel : public lumora::ScreenModel, public TrackChooserHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::Player* player READ player WRITE setPlayer NOTIFY playerChanged)
    // movie, episod, channel or program.
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY contentTypeChanged)
    // What the watched list records: the content's id, or "seriesId-id" for an episode.
    Q_PROPERTY(QString watchKey READ watchKey WRITE setWatchKey NOTIFY watchKeyChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // A break of the stream is being mended: "Reconnecting…" over the last picture.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY statusChanged)
    // Under the no-signal picture: why the stream does not play, when the player knows.
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY statusChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    // The bar of a full-screen page (set by the bar's view).
    Q_PROPERTY(bool inFullScreen MEMBER inFullScreen_ NOTIFY inFullScreenChanged)
    // The live channel (or the catch-up channel) whose information shows.
    Q_PROPERTY(
        lumora::ChannelRef channel READ channelRef WRITE setChannelRef NOTIFY channelInfoChanged)
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY channelInfoChanged)
    Q_PROPERTY(QString channelIcon READ channelIcon NOTIFY channelInfoChanged)
    Q_PROPERTY(QVariantMap currentProgramme READ currentProgramme NOTIFY channelInfoChanged)
    Q_PROPERTY(QVariantMap nextProgramme READ nextProgramme NOTIFY channelInfoChanged)

public:
    enum Status { None, Playing, Buffering, Error };
    Q_ENUM(Status)

    explicit PlayerControlBarModel(QObject* parent = nullptr);
    ~PlayerControlBarModel() override;

    Player* player() const { return player_; }
    void setPlayer(Player* player);
    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    QString watchKey() const { return watchKey_; }
    void setWatchKey(const QString& key);
    Status status() const { return status_; }
    bool reconnecting() const { return reconnecting_; }
    QString reasonText() const { return reasonText_; }
    bool controlsShown() const { return controlsShown_; }
    int hideDelay() const { return hideDelay_; }
    void setHideDelay(int ms);

    // The channel whose information shows for "channel" and "program" (C++ screens).
    void setChannel(const ChannelPtr& channel);
    ChannelRef channelRef() const { return ChannelRef(channel_); }
    // Always refreshes: the record's guide may have changed in place.
    void setChannelRef(const ChannelRef& channel) { setChannel(channel.record); }
    QString channelTitle() const { return channel_ ? channel_->title : QString(); }
    QString channelIcon() const { return channel_ ? channel_->icon : QString(); }
    QVariantMap currentProgramme() const { return current_ ? current_->toMap() : QVariantMap(); }
    QVariantMap nextProgramme() const { return next_ ? next_->toMap() : QVariantMap(); }

    // Pointer over the picture: moving shows hidden controls and starts a hide timer; leaving
    // hides them at once.
    Q_INVOKABLE void pointerMoved();
    Q_INVOKABLE void pointerLeft();
    // The key table; true when the key was handled.
    Q_INVOKABLE bool keyPressed(int key);
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void seekForward();
    Q_INVOKABLE void seekBack();
    Q_INVOKABLE void chooseSubtitle();
    Q_INVOKABLE void chooseAudioTrack();
    // The chooser on screen was confirmed on a row (-1: closed without a choice).
    Q_INVOKABLE void confirmTrack(int row);

    // TrackChooserHost
    void showTrackChooser(const TrackChooser& chooser, std::function<void(int)> choose) override;

    // A programme's line, or nothing when its start or stop is not a whole number; "Live" when it
    // is on air (isOnAir).
    static std::optional<ProgrammeLine>
    programmeLine(const ProgramModel& program, const QDateTime& now, const QString& timePattern);

signals:
    void playerChanged();
    void contentTypeChanged();
    void watchKeyChanged();
    void statusChanged();
    void controlsShownChanged();
    void hideDelayChanged();
    void channelInfoChanged();
    void stopQuestionRequested();
    // Escape on a live channel in full screen: back to the live screen's preview.
    void leaveFullScreenRequested();
    void inFullScreenChanged();
    void trackChooserRequested(const QString& title, const QStringList& labels, int selected,
                               int width, int height, int firstVisibleRow);

protected:
    // The properties are set: the item shown is marked watched (when it is to be).
    void started() override;

private:
    void setStatus(Status status);
    void followRecovery();
    void setControlsShown(bool shown);
    void markWatched();
    void refreshChannelInfo();

    QPointer<Player> player_;
    ContentsType contentType_ = ContentsType::none;
    QString watchKey_;
    Status status_ = None;
    bool reconnecting_ = false;
    QString reasonText_;
    bool controlsShown_ = false;
    bool inFullScreen_ = false;
    int hideDelay_ = 7000;
    bool watchedSent_ = false;
    ChannelPtr channel_;
    std::optional<ProgrammeLine> current_;
    std::optional<ProgrammeLine> next_;
    std::function<void(int)> pendingChoice_;
};

} // namespace lumora
