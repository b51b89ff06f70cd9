#pragma once

#include "views/screen/screen_services.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumora {

class BlocBase;

// The base of every screen's C++ model: its services and state holders come one way (the
// services current when it was made), it starts itself once QML has set its properties, and it
// follows a state holder's changes for as long as it lives.
class ScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    // Known to QML as every screen model's base, so a model passed around is known as a QObject.
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit ScreenModel(QObject* parent = nullptr);

    // QQmlParserStatus: the properties QML gives are set; the first build runs (its staged
    // steps a frame apart, then started()). A model made in C++ calls both itself.
    void classBegin() override {}
    void componentComplete() override;
    // started() has run.
    bool isStarted() const { return stage_ == Stage::Started; }

    UtilRepository& util() const;
    StorageRepository& storage() const;
    PlayerRepository& playerRepository() const;
    ContentRepository& contentRepository() const;
    PlaylistRepository& playlistRepository() const;
    MyApp& app() const;
    ContentBloc& contentBloc() const;
    EpisodsBloc& episodsBloc() const;
    PlayListBloc& playListBloc() const;
    LocalizationBloc& localizationBloc() const;
    UserBloc& userBloc() const;

    // The process's plain values: the device's identity, the active playlist's source.
    const AppGlobals& globals() const;
    // The active playlist is an M3U list (its records carry their own play addresses).
    bool isM3u() const;

protected:
    // The screen's first build, with every property QML gives already set. Runs once.
    virtual void started() {}
    // Parts of the first build that each get a frame of their own, in order, before started():
    // making the screen, counting a large catalogue and making its first rows then do not share
    // one frame. Given in the constructor.
    void stageFirstBuild(std::vector<std::function<void()>> steps) { steps_ = std::move(steps); }

    // Calls `changed` after every state the holder publishes, until this model goes.
    template <class Holder, class F> void follow(Holder& holder, F&& changed) {
        connectState(holder,
                     [&holder, changed = std::forward<F>(changed)] { changed(holder.state()); });
    }
    // Calls `changed` only for a state whose slice (`project` of it) differs from the slice of
    // the last state seen, the one current now first: the model's own request coming back, or a
    // change to what it does not show, costs nothing.
    template <class Holder, class Projection, class F>
    void follow(Holder& holder, Projection project, F&& changed) {
        using Slice = std::decay_t<std::invoke_result_t<Projection&, decltype(holder.state())>>;
        auto last = std::make_shared<Slice>(project(holder.state()));
        connectState(holder, [&holder, project = std::move(project), last,
                              changed = std::forward<F>(changed)]() mutable {
            Slice now = project(holder.state());
            if (now == *last)
                return;
            *last = std::move(now);
            changed(holder.state());
        });
    }

private:
    enum class Stage { Made, Building, Started };

    void connectState(BlocBase& holder, std::function<void()> changed);
    void runStep(std::size_t next);

    mutable ScreenServices services_;
    Stage stage_ = Stage::Made;
    std::vector<std::function<void()>> steps_;
};

} // namespace lumora
