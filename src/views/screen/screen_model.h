#pragma once

#include "views/screen/screen_services.h"

#include <QObject>
#include <utility>

namespace lumora {

class BlocBase;

// The base of every screen's C++ model: its services and state holders come one way (the
// services current when it was made), and it follows a state holder's changes for as long as
// it lives.
class ScreenModel : public QObject {
    Q_OBJECT
public:
    explicit ScreenModel(QObject* parent = nullptr);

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

protected:
    // Calls `changed` after every state the holder publishes, until this model goes.
    template <class Holder, class F> void follow(Holder& holder, F&& changed) {
        connectState(holder, [this, &holder, changed = std::forward<F>(changed)] {
            changed(holder.state());
        });
    }

private:
    void connectState(BlocBase& holder, std::function<void()> changed);

    mutable ScreenServices services_;
};

} // namespace lumora
