#pragma once

#include "lists/category_list_model.h"
#include "lists/channel_list_model.h"
#include "lists/program_list_model.h"
#include "lists/record_refs.h"
#include "models/channel_model.h"
#include "player/player.h"
#include "repositories/subtitle_style.h"
#include "state/content_state.h"
#include "views/screen/screen_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// The live channels screen without its pixels: the categories and channels listed (locked
// categories hidden, channels in the "sort-channel-type" order), the selection kept by identity,
// the preview's stream, the guide of the selected channel, favourites and the parental check.
// It owns the preview's player.
class ChannelsScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::Player* player READ player CONSTANT)
    Q_PROPERTY(lumora::CategoryListModel* categories READ categories CONSTANT)
    Q_PROPERTY(lumora::ChannelListModel* channels READ channels CONSTANT)
    Q_PROPERTY(lumora::ProgramListModel* programs READ programs CONSTANT)
    Q_PROPERTY(bool gridLayout READ gridLayout WRITE setGridLayout NOTIFY layoutChanged)
    Q_PROPERTY(bool categoryChosen READ categoryChosen WRITE setCategoryChosen NOTIFY layoutChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int selectedCategoryRow READ selectedCategoryRow NOTIFY selectionChanged)
    Q_PROPERTY(int selectedChannelRow READ selectedChannelRow NOTIFY selectionChanged)
    Q_PROPERTY(lumora::ChannelRef selectedChannel READ selectedChannel NOTIFY selectionChanged)
    Q_PROPERTY(bool guideLoaded READ guideLoaded NOTIFY guideChanged)
    // Why the selected channel's guide could not be loaded ("" when it was, or is still asked).
    Q_PROPERTY(QString guideFailure READ guideFailure NOTIFY guideChanged)
    // What the preview plays; empty while nothing may play (no channel, or a PIN is awaited).
    Q_PROPERTY(QString playUrl READ playUrl NOTIFY playUrlChanged)
    Q_PROPERTY(
        bool previewActive READ previewActive WRITE setPreviewActive NOTIFY previewActiveChanged)
    // M3U playlists have no archive to ask.
    Q_PROPERTY(bool catchUpOffered READ catchUpOffered NOTIFY selectionChanged)
    Q_PROPERTY(lumora::SubtitleStyle subtitleStyle READ subtitleStyle CONSTANT)

public:
    explicit ChannelsScreenModel(QObject* parent = nullptr);
    // Tests give their own (headless) player; it becomes the model's child.
    explicit ChannelsScreenModel(Player* player, QObject* parent = nullptr);
    ~ChannelsScreenModel() override;

    Player* player() const { return player_; }
    CategoryListModel* categories() const { return categories_; }
    ChannelListModel* channels() const { return channels_; }
    ProgramListModel* programs() const { return programs_; }
    bool gridLayout() const { return gridLayout_; }
    void setGridLayout(bool grid);
    bool categoryChosen() const { return categoryChosen_; }
    void setCategoryChosen(bool chosen);
    bool loading() const { return loading_; }
    int selectedCategoryRow() const;
    int selectedChannelRow() const;
    ChannelRef selectedChannel() const { return ChannelRef(selected_); }
    bool guideLoaded() const { return guideLoaded_; }
    QString guideFailure() const { return guideFailure_; }
    QString playUrl() const { return playUrl_; }
    bool previewActive() const { return previewActive_; }
    void setPreviewActive(bool active);
    bool catchUpOffered() const;
    SubtitleStyle subtitleStyle() const { return subtitleStyle_; }

    // The PIN of this channel was just given elsewhere (on the search screen): it plays when it
    // is the first selection, without asking again. Before or after the first build.
    Q_INVOKABLE void allowFirstChannel(const QString& channelId);
    // A tap on a category; adult ones ask for the PIN first.
    Q_INVOKABLE void selectCategory(int row);
    // A click on a channel row; a channel of an adult category or with an adult title asks for
    // the PIN unless its category, unlocked when chosen, is the one listed. The channel already
    // on the preview is not opened again (a paused one plays on).
    Q_INVOKABLE void selectChannel(int row);
    // Previous or next from a control bar; the channel stepped to counts as watched.
    Q_INVOKABLE void skip(bool next);
    Q_INVOKABLE void toggleFavourite();
    // The no-signal state's retry.
    Q_INVOKABLE void retry();

    // Whether playing this channel needs the PIN on this screen now.
    bool needsPin(const ChannelModel& channel) const;
    // Whether this channel is behind the PIN at all (its category or its title is adult).
    bool guarded(const ChannelModel& channel) const;

signals:
    void layoutChanged();
    void loadingChanged();
    void selectionChanged();
    void guideChanged();
    void playUrlChanged();
    void previewActiveChanged();
    // A category was picked in the grid layout; the host shows the channel list.
    void categoryChosenRequested();
    // Another category is listed: its channels start from the top.
    void channelsRewound();

protected:
    // The categories a frame before the channels, then the lists and the first selection: the
    // one the catalogue state remembers (a search result, the last one shown), else the first
    // of "all".
    void started() override;

private:
    void listCategories();
    void rebuild(const ContentState& state);
    void choose(const ChannelPtr& channel, bool reopen, bool pinGiven = false);
    // The screen's own first selection: recorded as watched when it first plays.
    void chooseFirst(const ChannelPtr& channel);
    void openPreview(bool force);
    void sendSelection();
    QCoro::Task<> loadGuide(ChannelPtr channel);
    CategoryPtr categoryOf(const ChannelModel& channel) const;

    Player* player_;
    CategoryListModel* categories_;
    ChannelListModel* channels_;
    ProgramListModel* programs_;
    bool gridLayout_ = false;
    bool categoryChosen_ = false;
    bool loading_ = false;
    bool firstBuild_ = true;
    QString categoryId_; // the category listed, by identity
    ChannelPtr selected_;
    mutable ChannelPtr selectedRowFor_; // selectedRow_ holds this channel's row
    mutable int selectedRow_ = -1;
    // The adult category whose PIN was given when it was chosen; it counts while it is listed.
    QString unlockedCategoryId_;
    ChannelPtr firstShown_;     // until it plays
    QString pinGivenChannelId_; // only for the first selection after start()
    ChannelPtr allowedChannel_; // the PIN was given for it
    bool guideLoaded_ = false;
    QString guideFailure_;
    QString playUrl_;
    bool previewActive_ = true;
    QString searchText_;
    CategoryList allCategories_;
    SubtitleStyle subtitleStyle_;
};

} // namespace lumora
