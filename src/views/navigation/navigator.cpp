#include "views/navigation/navigator.h"

#include <QFile>
#include <QMetaEnum>

namespace lumora {
namespace {

QString screenPath(Navigator::Route route) {
    switch (route) {
    case Navigator::Splash:
        return QStringLiteral("SplashScreen.qml");
    case Navigator::Home:
        return QStringLiteral("HomeScreen.qml");
    case Navigator::Contents:
        return QStringLiteral("ContentsScreen.qml");
    case Navigator::ContentDetail:
        return QStringLiteral("contents/ContentDetailScreen.qml");
    case Navigator::SeriesSeasons:
        return QStringLiteral("contents/SeriesSeasonScreen.qml");
    case Navigator::Player:
        return QStringLiteral("contents/PlayerScreen.qml");
    case Navigator::CatchUp:
        return QStringLiteral("channels/CatchUpScreen.qml");
    case Navigator::Search:
        return QStringLiteral("search/SearchScreen.qml");
    case Navigator::Settings:
        return QStringLiteral("setting/SettingScreen.qml");
    case Navigator::Playlists:
        return QStringLiteral("playlist/PlaylistScreen.qml");
    case Navigator::PlaylistForm:
        return QStringLiteral("playlist/EditPlaylistScreen.qml");
    case Navigator::TvGuide:
        return QStringLiteral("guide/GuideScreen.qml");
    }
    return {};
}

} // namespace

Navigator::Navigator(QObject* parent) : QObject(parent) {}

QUrl Navigator::screenUrl(Route route) {
    return QUrl(QStringLiteral("qrc:/Lumora/views/") + screenPath(route));
}

bool Navigator::hasScreen(Route route) {
    return QFile::exists(QStringLiteral(":/Lumora/views/") + screenPath(route));
}

QList<QUrl> Navigator::screenUrls() {
    QList<QUrl> urls;
    const QMetaEnum routes = QMetaEnum::fromType<Route>();
    for (int i = 0; i < routes.keyCount(); ++i) {
        const auto route = Route(routes.value(i));
        if (hasScreen(route))
            urls.append(screenUrl(route));
    }
    return urls;
}

bool Navigator::open(Route route, const QVariantMap& properties) {
    if (opening_)
        return false;
    if (!hasScreen(route)) {
        emit unavailable(route);
        return false;
    }
    setOpening(true);
    emit pushRequested(screenUrl(route), properties);
    return true;
}

void Navigator::showOnly(Route route, const QVariantMap& properties) {
    setOpening(true);
    emit replaceAllRequested(screenUrl(route), properties);
}

void Navigator::back() {
    if (opening_ || depth_ <= 1)
        return;
    emit popRequested();
}

void Navigator::screenShown(int depth) {
    if (depth != depth_) {
        depth_ = depth;
        emit depthChanged();
    }
    setOpening(false);
}

void Navigator::setOpening(bool opening) {
    if (opening == opening_)
        return;
    opening_ = opening;
    emit openingChanged();
}

} // namespace lumora
