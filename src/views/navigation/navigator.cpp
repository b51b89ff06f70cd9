#include "views/navigation/navigator.h"

namespace lumora {
namespace {

struct RouteFile {
    Navigator::Route route;
    const char* file; // inside the module's views folder
};

// Every route and its screen, in the enumeration's order.
constexpr RouteFile routeFiles[] = {
    {Navigator::Splash, "SplashScreen.qml"},
    {Navigator::Home, "HomeScreen.qml"},
    {Navigator::Contents, "ContentsScreen.qml"},
    {Navigator::ContentDetail, "contents/ContentDetailScreen.qml"},
    {Navigator::SeriesSeasons, "contents/SeriesSeasonScreen.qml"},
    {Navigator::Player, "contents/PlayerScreen.qml"},
    {Navigator::CatchUp, "channels/CatchUpScreen.qml"},
    {Navigator::Search, "search/SearchScreen.qml"},
    {Navigator::Settings, "setting/SettingScreen.qml"},
    {Navigator::Playlists, "playlist/PlaylistScreen.qml"},
    {Navigator::PlaylistForm, "playlist/EditPlaylistScreen.qml"},
    {Navigator::TvGuide, "guide/GuideScreen.qml"},
};

constexpr bool tableInOrder() {
    int next = 0;
    for (const RouteFile& entry : routeFiles) {
        if (entry.route != next++)
            return false;
    }
    return next == Navigator::TvGuide + 1;
}
static_assert(tableInOrder(), "every route has one screen file, in the enumeration's order");

} // namespace

Navigator::Navigator(QObject* parent) : QObject(parent) {}

QUrl Navigator::screenUrl(Route route) {
    return QUrl(QStringLiteral("qrc:/Lumora/views/") + QLatin1String(routeFiles[route].file));
}

QList<QUrl> Navigator::screenUrls() {
    QList<QUrl> urls;
    for (const RouteFile& entry : routeFiles)
        urls.append(screenUrl(entry.route));
    return urls;
}

bool Navigator::open(Route route, const QVariantMap& properties) {
    if (opening_)
        return false;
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
