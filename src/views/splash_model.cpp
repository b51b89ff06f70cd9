/*
 * Drives start-up for the splash screen and tells QML how far it got. Both started() and retry()
 * lead into run(), which leaves the work to the playlist repository and ignores any result;
 * failures arrive separately in onProblem(). The state is phase_ and problem_, and changed()
 * follows each update so that bindings read them again.
 */
#include "views/splash_model.h"

#include "repositories/device_identity.h"
#include "repositories/playlist_repository.h"
#include "shared/config/app_globals.h"
#include "views/my_app.h"

namespace lumora {

SplashModel::SplashModel(QObject* parent) : ScreenModel(parent) {
    app().setSplashListening(true);
    connect(&app(), &MyApp::startupProblem, this, &SplashModel::onProblem);
    // A device without playlists gets its first one through the form opened from here; once
    // that playlist is selected, start-up is over.
    follow(playListBloc(), [this](const PlayListState& state) {
        // While a normal load runs, phase_ is Working and its selection is ignored here. SELECTED
        // with a missing or empty id does not count either.
        if (phase_ == NoPlaylists && state.status == PlayListProcessStatus::SELECTED &&
            state.selectedPlaylistId.value_or(QString()) != QString()) {
            phase_ = Idle;
            emit changed();
            app().showHomeScreen();
        }
    });
}

SplashModel::~SplashModel() {
    app().setSplashListening(false);
}

QString SplashModel::problemKind() const {
    if (!problem_)
        return {};
    using Kind = StartupProblem::Kind;
    switch (problem_->kind) {
    case Kind::NoPortalAddress:
        return QStringLiteral("noPortalAddress");
    case Kind::Unreachable:
        return QStringLiteral("unreachable");
    case Kind::TimedOut:
        return QStringLiteral("timedOut");
    case Kind::HttpError:
        return QStringLiteral("httpError");
    case Kind::UnreadableAnswer:
        return QStringLiteral("unreadableAnswer");
    case Kind::NoPlaylists:
        return QStringLiteral("noPlaylists");
    case Kind::UnreadablePlaylists:
        return QStringLiteral("unreadablePlaylists");
    case Kind::SelectionFailed:
        return QStringLiteral("selectionFailed");
    }
    // Reached only for a value that no case names.
    return {};
}

QString SplashModel::macAddress() const {
    return globals().macAddress;
}
QString SplashModel::deviceKey() const {
    return globals().deviceKey;
}

void SplashModel::started() {
    retry();
}

void SplashModel::retry() {
    // Pressing Retry twice in the Working phase starts one run.
    if (phase_ == Working)
        return;
    phase_ = Working;
    // Cleared before the signal, so bindings see Working together with empty problem texts.
    problem_.reset();
    emit changed();
    QCoro::Task<> task = run();
    // The coroutine starts when called, and dropping its task does not cancel it.
    Q_UNUSED(task);
}

QCoro::Task<> SplashModel::run() {
    getDeviceId(storage());
    // Every failure comes back through MyApp's startupProblem; success ends on the home screen,
    // which replaces this one.
    co_await playlistRepository().load(app());
}

void SplashModel::onProblem(const StartupProblem& problem) {
    problem_ = problem;
    // NoPlaylists stays apart from Failed because the constructor's selection handler acts only in
    // that phase.
    phase_ = problem.kind == StartupProblem::Kind::NoPlaylists ? NoPlaylists : Failed;
    emit changed();
}

} // namespace lumora
