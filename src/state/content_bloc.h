#pragma once

#include "state/bloc.h"
#include "state/content_event.h"
#include "state/content_state.h"

namespace lumora {

class ContentRepository;
class PlayerRepository;
class StorageRepository;

// The catalogue state holder: loads the active playlist's catalogue, keeps the search texts and
// the live-channel and programme selections, and records favourites, history and resume
// positions through the playback service. Handlers run on the UI thread and interleave at their
// awaits; heavy parsing happens on worker threads inside the repository.
class ContentBloc : public lumora::BlocBase, public Bloc<ContentState> {
    Q_OBJECT
    Q_PROPERTY(lumora::content_status::ContentProcessStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString searchTitle READ searchTitleText NOTIFY stateChanged)
    Q_PROPERTY(QString secondSearchTitle READ secondSearchTitleText NOTIFY stateChanged)
    Q_PROPERTY(
        int selectedChannelCategoryIndex READ selectedChannelCategoryIndex NOTIFY stateChanged)
    Q_PROPERTY(int selectedChannelIndex READ selectedChannelIndex NOTIFY stateChanged)
    Q_PROPERTY(int selectedProgramIndex READ selectedProgramIndex NOTIFY stateChanged)
    Q_PROPERTY(QString unplayableNotice READ unplayableNotice NOTIFY stateChanged)
    // Why each section's lists could not be loaded; empty when they were.
    Q_PROPERTY(QString movieFailure READ movieFailure NOTIFY stateChanged)
    Q_PROPERTY(QString seriesFailure READ seriesFailure NOTIFY stateChanged)
    Q_PROPERTY(QString channelFailure READ channelFailure NOTIFY stateChanged)
public:
    ContentBloc(PlayerRepository& player, StorageRepository& storage, ContentRepository& content);

    Q_INVOKABLE void loadContents(const QString& m3uUrl = QString());
    Q_INVOKABLE void searchTitle(bool isFirst, const QString& title);
    Q_INVOKABLE void clearSearch(bool isFirst);
    void liked(ContentsType contentType, const QString& id, bool liked);
    void watched(ContentsType contentType, const QString& id);
    Q_INVOKABLE void addToContinueMovies(const QString& id, double progress);
    void clearLocalContent(ContentsType contentType, const QStringList& ids);
    Q_INVOKABLE void selectChannel(bool isCategory, int index);
    void updatePrograms(const ProgramList& programs);
    Q_INVOKABLE void selectProgram(int index);
    Q_INVOKABLE void clear();
    // The sentence on the entries the last load could not list, once per load: empty before the
    // load has finished, when there is nothing to say, and after it was taken.
    QString takeUnplayableNotice();
    // The same for lists a refresh could not fetch while their stored copies are shown.
    QString takeRefreshNotice();
    // The last load again, as it was asked for (the playlist's address for an M3U playlist).
    Q_INVOKABLE void retryLoad();

    ContentProcessStatus status() const { return state().status; }
    bool isLoading() const { return state().status == ContentProcessStatus::LOADING; }
    QString searchTitleText() const { return state().searchTitle; }
    QString secondSearchTitleText() const { return state().secondSearchTitle; }
    int selectedChannelCategoryIndex() const { return state().selectedChannelCategoryIndex; }
    int selectedChannelIndex() const { return state().selectedChannelIndex; }
    int selectedProgramIndex() const { return state().selectedProgramIndex; }
    QString unplayableNotice() const { return state().unplayableNotice; }
    QString movieFailure() const { return state().movieFailure; }
    QString seriesFailure() const { return state().seriesFailure; }
    QString channelFailure() const { return state().channelFailure; }

private:
    BlocTask onLoadContents(LoadContents event);
    BlocTask onSearchContentTitle(SearchContentTitle event);
    BlocTask onClearContentSearch(ClearContentSearch event);
    BlocTask onLikedContent(LikedContent event);
    BlocTask onWatchedContent(WatchedContent event);
    BlocTask onAddToContinueMovies(AddToContinueMovies event);
    BlocTask onClearLocalContent(ClearLocalContent event);
    BlocTask onSelectChannel(SelectChannel event);
    BlocTask onUpdatePrograms(UpdatePrograms event);
    BlocTask onSelectProgram(SelectProgram event);
    BlocTask onClearContents(ClearContents event);

    // Publishes a search result; one that differs only in the second search text would be
    // equal to the current state, yet the search screen must see it.
    void publishSearch(ContentState next);

    PlayerRepository& player_;
    StorageRepository& storage_;
    ContentRepository& content_;
    // Bumped by every load and clear: a load that was overtaken drops its result.
    quint64 generation_ = 0;
    bool noticeTold_ = false;
    bool refreshNoticeTold_ = false;
    QString lastM3uUrl_;
};

} // namespace lumora
