/*
 * Fixes the strings under which values are stored: the core box's own name, then the keys used
 * inside it, then the keys used inside a playlist box. StorageRepository passes them to the boxes,
 * and UtilRepository uses the core keys for its preference readers. The strings are matched
 * exactly, so changing one, even its spelling, makes values saved under the old string
 * unreachable. Being inline, each constant is one object shared by every source file that includes
 * the header.
 */
#pragma once

#include <QString>

// Every key of the core box and the playlist boxes, by the name of what it holds.
namespace lumora::storage_keys {

// Goes through the same pathOf() and adopt() calls as a playlist id, so no playlist may use this
// text as its id.
inline const QString coreBox = QStringLiteral("hive-lumora-box");

// core box
inline const QString deviceId = QStringLiteral("windows-device-id");
inline const QString macAddress = QStringLiteral("mac-address");
// Holds a list, not a text: getCoreListData() reads it, while getCoreData() would give an empty
// string for it.
inline const QString languages = QStringLiteral("languages");
inline const QString languageCode = QStringLiteral("language-code");
inline const QString recentPlaylistId = QStringLiteral("recent-playlist-id");
inline const QString contentUpdatePeriod = QStringLiteral("content-update-period");
inline const QString savedContentUpdateDate = QStringLiteral("saved-content-update-date");
inline const QString contentCategoryViewMode = QStringLiteral("content-category-view-mode");
inline const QString sortChannelType = QStringLiteral("sort-channel-type");
inline const QString streamFormat = QStringLiteral("stream-format");
inline const QString timeFormat = QStringLiteral("time-format");
inline const QString subtitleEnabled = QStringLiteral("subtitle-enabled");
inline const QString subtitleSize = QStringLiteral("subtitle-size");
// A decimal number of 32 bits, alpha in the top byte: "4278190080" is 0xFF000000, opaque black.
inline const QString subtitleColor = QStringLiteral("subtitle-color");
inline const QString subtitleBackgroundColor = QStringLiteral("subtitle-background-color");
inline const QString lockCode = QStringLiteral("lock-code");

// playlist box
inline const QString savedMovieCategories = QStringLiteral("saved-movie-categories");
inline const QString savedSeriesCategories = QStringLiteral("saved-series-categories");
inline const QString savedChannelCategories = QStringLiteral("saved-channel-categories");
inline const QString savedMovies = QStringLiteral("saved-movies");
inline const QString savedSeries = QStringLiteral("saved-series");
inline const QString savedChannels = QStringLiteral("saved-channels");
inline const QString savedM3uData = QStringLiteral("saved-m3u-data");
inline const QString favoriteMovies = QStringLiteral("favorite-movies");
inline const QString favoriteSeries = QStringLiteral("favorite-series");
inline const QString favoriteEpisods = QStringLiteral("favorite-episods");
inline const QString favoriteChannels = QStringLiteral("favorite-channels");
inline const QString watchedMovies = QStringLiteral("watched-movies");
inline const QString watchedSeries = QStringLiteral("watched-series");
inline const QString watchedEpisods = QStringLiteral("watched-episods");
inline const QString watchedChannels = QStringLiteral("watched-channels");
inline const QString continueWatchMovies = QStringLiteral("continue-watch-movies");
inline const QString continueWatchEpisods = QStringLiteral("continue-watch-episods");
// Read for movies, series and channels alike, despite the narrower name.
inline const QString lockedChannels = QStringLiteral("locked-channels");

} // namespace lumora::storage_keys
