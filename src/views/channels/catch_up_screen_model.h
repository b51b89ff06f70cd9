#pragma once

#include "lists/program_list_model.h"
#include "lists/record_refs.h"
#include "models/channel_model.h"
#include "player/player.h"
#include "views/screen/screen_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// The catch-up screen without its pixels: one channel's guide grouped by local calendar day,
// today preselected, the chosen day's programmes (held by the catalogue state, where the player's
// control bar reads them) and the archive player page, which owns its player while it is open.
class CatchUpScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::ChannelRef channel READ channel WRITE setChannel NOTIFY channelChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // "yyyy-MM-dd", local time, in the guide's order.
    Q_PROPERTY(QStringList days READ days NOTIFY daysChanged)
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY daysChanged)
    Q_PROPERTY(lumora::ProgramListModel* dayPrograms READ dayPrograms CONSTANT)
    Q_PROPERTY(int selectedProgram READ selectedProgram NOTIFY selectedProgramChanged)
    Q_PROPERTY(QString currentProgramId READ currentProgramId NOTIFY daysChanged)
    // The archive player page: its player exists only while the page is open.
    Q_PROPERTY(lumora::Player* player READ player NOTIFY playerChanged)
    Q_PROPERTY(QString playUrl READ playUrl NOTIFY playUrlChanged)
    // The day list has the keys (else the programme list).
    Q_PROPERTY(bool daysFocused READ daysFocused NOTIFY daysFocusedChanged)

public:
    explicit CatchUpScreenModel(QObject* parent = nullptr);
    ~CatchUpScreenModel() override;

    ChannelRef channel() const { return ChannelRef(channel_); }
    void setChannel(const ChannelRef& channel);
    bool loaded() const { return loaded_; }
    QStringList days() const { return days_; }
    int selectedDay() const { return selectedDay_; }
    ProgramListModel* dayPrograms() const { return dayPrograms_; }
    int selectedProgram() const;
    QString currentProgramId() const { return current_ ? current_->id : QString(); }
    Player* player() const { return player_; }
    QString playUrl() const { return playUrl_; }
    bool daysFocused() const { return daysFocused_; }

    Q_INVOKABLE void selectDay(int day);
    // Marks the programme selected (keys and clicks).
    Q_INVOKABLE void selectProgram(int row);
    // A click: plays the programme from the archive, or says it cannot.
    Q_INVOKABLE void playProgram(int row);
    // Previous or next within the day, from the player's control bar.
    Q_INVOKABLE void skipProgram(bool next);
    Q_INVOKABLE void closePlayer();
    // The screen's keys: Escape asks to close it, Tab switches between the lists, Right and Left
    // move in the one that has the keys; true when the key was used. No key plays; none is used
    // while the player page is open.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void channelChanged();
    void loadedChanged();
    void daysChanged();
    void selectedProgramChanged();
    void playerChanged();
    void playUrlChanged();
    void daysFocusedChanged();
    void closeRequested();
    // The day or programme list shows `row` at its top, animated over `milliseconds`, after
    // `delay`.
    void dayScrollRequested(int row, int delay, int milliseconds);
    void programScrollRequested(int row, int delay, int milliseconds);

protected:
    // Requests the guide of the channel given.
    void started() override;

private:
    QCoro::Task<> loadPrograms();
    void openProgram(int row);

    ChannelPtr channel_;
    ProgramList all_;
    ProgramList dayList_;
    ProgramPtr current_;
    QStringList days_;
    int selectedDay_ = 0;
    bool loaded_ = false;
    bool daysFocused_ = true;
    ProgramListModel* dayPrograms_;
    QPointer<Player> player_;
    QString playUrl_;
};

} // namespace lumora
