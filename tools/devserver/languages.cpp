/*
 * Turns a compile-time table of interface texts into the JSON language list of the portal. Each
 * table row carries one key with its English and its German text, so the two languages cannot
 * drift apart in the keys they offer. portalLanguages() walks the table once, fills one JSON
 * object per language and wraps each with a code and a display name. The result is built anew on
 * each call and nothing is kept between calls, so there is no state to guard and no order of calls
 * to respect.
 */
#include "languages.h"

#include <QJsonObject>

namespace lumora::devserver {

namespace {

// Rows fill these members by position. All three have the same type, so swapping two of them here
// would swap the texts of the whole table without a compile error. The row {"back", "Back",
// "Zurück"} becomes "back": "Back" in the first language and "back": "Zurück" in the second.
// Another language needs a member here, a text in each row and an object of its own in
// portalLanguages().
struct Word {
    // Goes into the JSON exactly as spelled, and a lookup has to match that spelling. A key such
    // as "clear_history_sereis" is an identifier, not a text to tidy up: changing one letter
    // removes the old key from both languages.
    const char* key;
    // Can hold characters outside ASCII, as the ellipsis in "Reconnecting…" shows, so it is
    // decoded as UTF-8 just like the German text.
    const char* english;
    // C++ lets a row end early and would then leave this pointer null, which the row count below
    // does not notice. Give a row all three strings even where both languages agree, as "trailer"
    // does.
    const char* german;
};

// One row per text key the app looks up.
constexpr Word kWords[] = {
    {"_12_hour_format", "12 hour format", "12-Stunden-Format"},
    {"_24_hour_format", "24 hour format", "24-Stunden-Format"},
    {"a-z", "A-Z", "A-Z"},
    {"account", "Account", "Konto"},
    {"add_m3u_url", "Add M3U Url", "M3U-URL hinzufügen"},
    {"add_playlist", "Add Playlist", "Playlist hinzufügen"},
    {"add_to_favorite", "Add to Favorites", "Zu Favoriten hinzufügen"},
    {"all", "All", "Alle"},
    {"audio_track", "Audio Track", "Tonspur"},
    {"auto", "Auto", "Automatisch"},
    {"auto_update_2days", "Auto-Update Live, Movie & Series after 2 days",
     "Live, Filme & Serien alle 2 Tage aktualisieren"},
    {"auto_update_everyday", "Auto-Update Live, Movie & Series every day",
     "Live, Filme & Serien täglich aktualisieren"},
    {"auto_update_everytime", "Auto-Update Live, Movie & Series every time",
     "Live, Filme & Serien bei jedem Start aktualisieren"},
    {"automatic", "Automatic", "Automatisch"},
    {"back", "Back", "Zurück"},
    {"cancel", "Cancel", "Abbrechen"},
    {"catch_up", "Catch Up", "Mediathek"},
    {"change_language", "Change Language", "Sprache ändern"},
    {"change_layout", "Change Layout", "Layout ändern"},
    {"change_playlist", "Change Playlist", "Playlist wechseln"},
    {"channels", "Channels", "Sender"},
    {"clear_channel_title", "Select channel names that you want to clear.",
     "Wählen Sie die Sender, deren Verlauf gelöscht werden soll."},
    {"clear_history_channels", "Clear History Channels", "Senderverlauf löschen"},
    {"clear_history_movies", "Clear History Movies", "Filmverlauf löschen"},
    {"clear_history_sereis", "Clear History Series", "Serienverlauf löschen"},
    {"clear_movie_title", "Select movie names that you want to clear.",
     "Wählen Sie die Filme, deren Verlauf gelöscht werden soll."},
    {"clear_series_title", "Select series names that you want to clear.",
     "Wählen Sie die Serien, deren Verlauf gelöscht werden soll."},
    {"confirm_password", "Confirm Password", "Passwort bestätigen"},
    {"connect", "Connect", "Verbinden"},
    {"connected", "Connected", "Verbunden"},
    {"continue_watching", "Resume to Watch", "Weiterschauen"},
    {"current_password_does_not_match", "Current password does not match",
     "Das aktuelle Passwort stimmt nicht"},
    {"current_password_is_required", "Please enter your current password",
     "Bitte geben Sie Ihr aktuelles Passwort ein"},
    {"default", "Default", "Standard"},
    {"delelte_playlist", "Delete Playlist", "Playlist löschen"},
    {"delete", "Delete", "Löschen"},
    {"device_key", "Device Key", "Geräteschlüssel"},
    {"edit", "Edit", "Bearbeiten"},
    {"enable_subtitles", "Enable Subtitle", "Untertitel aktivieren"},
    {"enter_m3u", "Enter M3U", "M3U eingeben"},
    {"exit", "Exit", "Beenden"},
    {"favorite", "Favorite", "Favorit"},
    {"favorites", "Favorites", "Favoriten"},
    {"grid_layout", "Grid Layout", "Rasteransicht"},
    {"hide_live_category", "Hide Live Categories", "Live-Kategorien ausblenden"},
    {"hide_series_category", "Hide Series Categories", "Serienkategorien ausblenden"},
    {"hide_vod_category", "Hide Vod Categories", "Filmkategorien ausblenden"},
    {"home", "Home", "Start"},
    {"list_layout", "List Layout", "Listenansicht"},
    {"live", "Live", "Live"},
    {"live_sort", "Live Channel Sort", "Sendersortierung"},
    {"live_stream_format", "Live Stream Format", "Live-Streamformat"},
    {"live_tv", "Live TV", "Live-TV"},
    {"mac_address", "Mac Address", "MAC-Adresse"},
    {"movies", "Movies", "Filme"},
    {"new_password", "Password", "Passwort"},
    {"new_password_is_required", "Please enter a new password",
     "Bitte geben Sie ein neues Passwort ein"},
    {"no_audio_track_exists", "No Audio Track exists", "Keine Tonspur vorhanden"},
    {"no_subtitles_exists", "No Subtitles exists", "Keine Untertitel vorhanden"},
    {"off", "Off", "Aus"},
    {"ok", "OK", "OK"},
    {"parent_account_password_changed", "Your parent account password changed successfully",
     "Die Kindersicherungs-PIN wurde geändert"},
    {"parent_control", "Parental Control", "Kindersicherung"},
    {"password", "Password", "Passwort"},
    {"password_confirm_is_required", "PIN code is required", "PIN-Code erforderlich"},
    {"password_not_match", "Password does not match", "Die Passwörter stimmen nicht überein"},
    {"playlist", "Playlist", "Playlist"},
    {"playlist_expire_date", "Playlist Expiry Date", "Ablaufdatum der Playlist"},
    {"playlist_name", "Playlist Name", "Name der Playlist"},
    {"playlsit_description", "Lumora is a general media player and it doesn't include any content.",
     "Lumora ist ein allgemeiner Mediaplayer und enthält keine Inhalte."},
    {"playlsit_title", "Lumora doesn't sell playlists or subscriptions",
     "Lumora verkauft keine Playlists oder Abonnements"},
    {"recently_viewed", "Recently Viewed", "Zuletzt gesehen"},
    {"reconnecting", "Reconnecting…", "Verbindung wird wiederhergestellt…"},
    {"reload", "Reload", "Neu laden"},
    {"remove_favorites", "Remove from Favorites", "Aus Favoriten entfernen"},
    {"resume_to_watch", "Resume to Watch", "Weiterschauen"},
    {"search", "Search", "Suchen"},
    {"season", "Season", "Staffel"},
    {"select_all", "Select All", "Alle auswählen"},
    {"select_categories_you_want_to_hide", "Select categories you want to hide",
     "Wählen Sie die Kategorien, die ausgeblendet werden sollen"},
    {"series", "Series", "Serien"},
    {"settings", "Settings", "Einstellungen"},
    {"str_edit_playlist", "Edit Playlist", "Playlist bearbeiten"},
    {"str_update_playlist", "Update Playlist", "Playlist aktualisieren"},
    {"stream_format", "Stream Format", "Streamformat"},
    {"stream_no_answer", "The server did not answer", "Der Server hat nicht geantwortet"},
    {"stream_not_found", "This channel is not available (404)",
     "Dieser Sender ist nicht verfügbar (404)"},
    {"stream_not_supported", "The stream format is not supported",
     "Das Streamformat wird nicht unterstützt"},
    {"stream_protected", "This channel is protected and cannot be played",
     "Dieser Sender ist geschützt und kann nicht abgespielt werden"},
    {"stream_refused", "The server refused this channel (403)",
     "Der Server hat diesen Sender abgelehnt (403)"},
    {"stream_too_many_connections", "Too many connections for this account",
     "Zu viele Verbindungen für dieses Konto"},
    {"subtitel_background", "Subtitle Background", "Untertitelhintergrund"},
    {"subtitel_color", "Subtitle Color", "Untertitelfarbe"},
    {"subtitel_size", "Subtitle Size", "Untertitelgröße"},
    {"subtitle", "Subtitle", "Untertitel"},
    {"subtitle_settings", "Subtitle Settings", "Untertitel-Einstellungen"},
    {"time_format", "Time Format", "Zeitformat"},
    {"trailer", "Trailer", "Trailer"},
    {"tv_guide", "TV Guide", "TV-Programm"},
    {"unselect_all", "Unselect All", "Auswahl aufheben"},
    {"url_post", "URL + Port", "URL + Port"},
    {"user_name", "Username", "Benutzername"},
    {"watch_now", "Watch Now", "Jetzt ansehen"},
    {"watch_season", "Watch Season", "Staffel ansehen"},
    {"xtream_code_api", "XTREAM-CODES-API", "XTREAM-CODES-API"},
    {"z-a", "Z-A", "Z-A"},
};

// Adding or removing a row stops the build until this number is changed too, so a row lost in an
// edit does not go unnoticed. It counts rows, not distinct keys: renaming a key, or entering one
// twice in place of another, keeps 106 and still compiles.
static_assert(std::size(kWords) == 106, "one row per text key of the app");

} // namespace

QJsonArray portalLanguages() {
    QJsonObject english;
    QJsonObject german;
    // After this single pass both objects have the same set of keys. Row order has no effect on
    // the result, because QJsonObject keeps its members sorted by key. If a key were listed twice,
    // the later row would replace the earlier one.
    for (const Word& w : kWords) {
        // QLatin1String reads one byte per character, which fits as long as the keys stay plain
        // ASCII. The texts need fromUtf8: "ü" is two bytes in UTF-8, and reading it as Latin-1
        // would give two wrong characters.
        english.insert(QLatin1String(w.key), QString::fromUtf8(w.english));
        german.insert(QLatin1String(w.key), QString::fromUtf8(w.german));
    }
    // Each name is written in its own language, "Deutsch" and not "German". The objects must be
    // complete by now: QJsonObject is a value type, so later inserts into english or german would
    // not reach the array.
    return QJsonArray{
        QJsonObject{{"code", "en"}, {"name", "English"}, {"words", english}},
        QJsonObject{{"code", "de"}, {"name", "Deutsch"}, {"words", german}},
    };
}

} // namespace lumora::devserver
