/*
 * Turns typed calls into a screen file and a map of properties, and sends them as signals to the
 * window's stack. opening_ is the gate: open() and showOnly() raise it and screenShown() lowers
 * it, so the stack must report after each request, or later open, play and back calls are dropped.
 * depth_ likewise holds what the stack last reported, not what was requested.
 */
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

// Walks the table at compile time: row 0 must be Splash (0), row 1 Home (1), and so on to TvGuide
// (11), which leaves next at 12. A swapped, missing or doubled row stops the build. A route added
// after TvGuide has to take its place in the final comparison.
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
    // The route is used directly as the row index, which holds only because the table is in order:
    // Search is 7, and row 7 is search/SearchScreen.qml.
    return QUrl(QStringLiteral("qrc:/Lumora/views/") + QLatin1String(routeFiles[route].file));
}

QList<QUrl> Navigator::screenUrls() {
    QList<QUrl> urls;
    for (const RouteFile& entry : routeFiles)
        urls.append(screenUrl(entry.route));
    return urls;
}

// The screens' property names live here only: each call below is the one place its route's
// values become properties.

bool Navigator::openContents(ContentsType type, bool fromSearch, const QString& pinGivenChannelId) {
    return open(Contents, {{QStringLiteral("contentsType"), int(type)},
                           {QStringLiteral("fromSearch"), fromSearch},
                           {QStringLiteral("pinGivenChannelId"), pinGivenChannelId}});
}

bool Navigator::openContentDetail(ContentsType type, const ContentRef& content) {
    return open(ContentDetail, {{QStringLiteral("contentType"), int(type)},
                                {QStringLiteral("content"), QVariant::fromValue(content)}});
}

bool Navigator::openSeriesSeasons(const ContentRef& series) {
    return open(SeriesSeasons, {{QStringLiteral("content"), QVariant::fromValue(series)}});
}

bool Navigator::playMovie(const ContentRef& movie) {
    return open(Player, {{QStringLiteral("content"), QVariant::fromValue(movie)}});
}

// Opens the same screen as playMovie() with a different key. The key not used is left out of the
// map, so that property keeps the screen's own default.
bool Navigator::playEpisod(const EpisodRef& episod) {
    return open(Player, {{QStringLiteral("episod"), QVariant::fromValue(episod)}});
}

bool Navigator::openCatchUp(const ChannelRef& channel) {
    return open(CatchUp, {{QStringLiteral("channel"), QVariant::fromValue(channel)}});
}

bool Navigator::openSearch() {
    return open(Search);
}

bool Navigator::openSettings() {
    return open(Settings);
}

bool Navigator::openPlaylists() {
    return open(Playlists);
}

bool Navigator::openPlaylistForm(const QString& playlistId, const QString& title,
                                 const QString& url) {
    return open(PlaylistForm, {{QStringLiteral("playlistId"), playlistId},
                               {QStringLiteral("playlistTitle"), title},
                               {QStringLiteral("playlistUrl"), url}});
}

bool Navigator::openTvGuide(const QString& categoryId, const QString& searchText,
                            const QString& channelId) {
    return open(TvGuide, {{QStringLiteral("categoryId"), categoryId},
                          {QStringLiteral("searchText"), searchText},
                          {QStringLiteral("channelId"), channelId}});
}

void Navigator::showSplash() {
    showOnly(Splash);
}

void Navigator::showHome() {
    showOnly(Home);
}

bool Navigator::open(Route route, const QVariantMap& properties) {
    // A dropped request is not queued; the caller learns of it only from the false result.
    if (opening_)
        return false;
    // Raised before the signal, since a directly connected stack may call screenShown() during the
    // emit; raising it afterwards would leave the gate shut.
    setOpening(true);
    emit pushRequested(screenUrl(route), properties);
    return true;
}

// Does not check opening_, so the splash or home screen can replace everything even while another
// screen is opening.
void Navigator::showOnly(Route route) {
    setOpening(true);
    emit replaceAllRequested(screenUrl(route), {});
}

void Navigator::back() {
    // At depth 1 the last screen stays, and at 0 the stack has not reported one yet. A pop does
    // not raise opening_, and depth_ falls only with the stack's next report.
    if (opening_ || depth_ <= 1)
        return;
    emit popRequested();
}

void Navigator::screenShown(int depth) {
    // The depth is updated before the gate opens, so whoever reacts to openingChanged already
    // reads the new depth.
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
