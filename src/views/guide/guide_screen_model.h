#pragma once

#include "lists/channel_list_model.h"
#include "lists/guide_grid_model.h"
#include "lists/record_refs.h"
#include "models/channel_model.h"
#include "player/player.h"
#include "views/screen/screen_model.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <qcoro/qcorotask.h>

namespace lumora {

// The TV guide without its pixels: the live screen's channels (its category, order and
// numbering) as the rows of a grid of programmes, the guides of the rows in view fetched as they
// come into view (a few at a time, each channel once, only once scrolling rests), and what Enter
// does with the programme in focus: on air, the channel full screen; past with an archive, the
// catch-up player; later, its description. Adult channels ask for the PIN first. It owns the
// player of the page it opens while that page is open.
class GuideScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The live screen's category and search text, and the channel it had selected (the focus
    // starts there).
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY listChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY listChanged)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY listChanged)
    Q_PROPERTY(lumora::ChannelListModel* channels READ channels CONSTANT)
    Q_PROPERTY(lumora::GuideGridModel* grid READ grid CONSTANT)
    Q_PROPERTY(lumora::ChannelRef focusChannel READ focusChannel NOTIFY focusChanged)
    // "Live", "Catch Up", or the start of a later programme.
    Q_PROPERTY(QString badge READ badge NOTIFY focusChanged)
    // Enter on a later programme opens its whole description; a move closes it.
    Q_PROPERTY(bool descriptionOpen READ descriptionOpen NOTIFY focusChanged)
    // The page playing from the guide: present only while it is open.
    Q_PROPERTY(lumora::Player* player READ player NOTIFY playerChanged)
    Q_PROPERTY(bool playingLive READ playingLive NOTIFY playerChanged)
    Q_PROPERTY(lumora::ChannelRef playingChannel READ playingChannel NOTIFY playerChanged)
    Q_PROPERTY(QString playUrl READ playUrl NOTIFY playerChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)

public:
    explicit GuideScreenModel(QObject* parent = nullptr);
    ~GuideScreenModel() override;

    QString categoryId() const { return categoryId_; }
    void setCategoryId(const QString& id);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString channelId() const { return channelId_; }
    void setChannelId(const QString& id);
    ChannelListModel* channels() const { return channels_; }
    GuideGridModel* grid() const { return grid_; }
    ChannelRef focusChannel() const;
    QString badge() const;
    bool descriptionOpen() const { return descriptionOpen_; }
    Player* player() const { return player_; }
    bool playingLive() const { return player_ && playingLive_; }
    ChannelRef playingChannel() const { return ChannelRef(player_ ? playing_ : nullptr); }
    QString playUrl() const { return playUrl_; }
    bool loading() const { return loading_; }

    // The guide's keys; false for a key it does not use (Escape is the screen's).
    Q_INVOKABLE bool handleKey(int key);
    // Enter, or a click on the cell in focus.
    Q_INVOKABLE void activate();
    Q_INVOKABLE void closeDescription();
    // Previous/next from the live page's bar: the channel above or below, counted as watched.
    Q_INVOKABLE void skipChannel(bool next);
    // Previous/next from the catch-up page's bar: the programme before or after on that day.
    Q_INVOKABLE void skipProgram(bool next);
    Q_INVOKABLE void closePlayer();

    // Guide requests under way and made since the screen opened.
    int requestsInFlight() const { return inFlight_; }
    int requestsMade() const { return requested_.size(); }

signals:
    void listChanged();
    void focusChanged();
    void playerChanged();
    // The live page opened: the screen shows it full screen.
    void fullScreenRequested();

protected:
    // Lists the channels and asks for the guides of the rows in view.
    void started() override;

private:
    void list();
    void rowsMoved();
    void requestVisibleRows();
    void pump();
    QCoro::Task<> fetch(ChannelPtr channel, quint64 generation);
    bool guarded(const ChannelModel& channel) const;
    // Runs `action` at once, or after the right PIN for a guarded channel not yet unlocked here.
    void withPin(const ChannelPtr& channel, std::function<void()> action);
    void playLive(const ChannelPtr& channel);
    void playArchive(const ChannelPtr& channel, const ProgramPtr& program);
    void openArchive(const ProgramModel& program);
    void newPlayer(const ChannelPtr& channel, bool live);

    QString categoryId_ = QStringLiteral("all");
    QString searchText_;
    QString channelId_;
    ChannelListModel* channels_;
    GuideGridModel* grid_;
    bool loading_ = false;
    bool descriptionOpen_ = false;
    // Guide fetching: one generation per listing, so answers for an older list are dropped.
    quint64 generation_ = 0;
    bool failureTold_ = false; // a row's guide could not be loaded, and the user was told
    QTimer rest_;
    QTimer clock_;
    std::deque<ChannelPtr> queue_;
    QSet<QString> requested_;
    int inFlight_ = 0;
    QHash<QString, ProgramList> guides_; // by channel id, as fetched
    QSet<QString> unlocked_;             // channels whose PIN was given here
    QPointer<Player> player_;
    ChannelPtr playing_;
    bool playingLive_ = false;
    QString playUrl_;
};

} // namespace lumora
