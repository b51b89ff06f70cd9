/*
 * Supplies a test playlist and the header table that its guarded entries must agree with. The same
 * values stand twice: in guardedStreams as the server compares them, and in the playlist text in
 * three notations, percent-encoded after a bar, as option lines and as entry attributes. A change
 * to one needs the same change to the other. The table is built once and not altered afterwards,
 * so the references and pointers handed out stay valid.
 */
#include "real_forms.h"

namespace lumora::devserver {

// The static is initialized once, even if several request threads make the first call together. In
// each entry the first number is the id in the address and the second the channel whose loop is
// played: 201 plays channel 101.
const std::vector<GuardedStream>& guardedStreams() {
    static const std::vector<GuardedStream> streams = {
        // Named by the address suffix.
        {201,
         101,
         {{"User-Agent", "LumoraGuard/1.0 (suffix)"},
          {"Referer", "http://guard.example/suffix/"},
          {"Cookie", "session=abc,123; theme=dark"}}},
        // Named by #EXTVLCOPT lines.
        {202,
         106,
         {{"User-Agent", "LumoraGuard/2.0 (option line)"},
          {"Referer", "http://guard.example/option/"}}},
        // Named by the entry's attributes.
        {203,
         108,
         {{"User-Agent", "LumoraGuard/3.0 (attribute)"},
          {"Referer", "http://guard.example/attribute/"}}},
    };
    return streams;
}

// Null for an unknown id, otherwise a pointer into the static table, which the caller must not
// free.
const GuardedStream* guardedStream(long long id) {
    for (const GuardedStream& s : guardedStreams()) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

QByteArray realFormsPlaylist(const QString& base) {
    // In the suffix form %2C, %3B and %20 stand for the comma, semicolon and blank inside the
    // cookie, which could otherwise pass for separators. EXTGRP gives Music to the two entries
    // after it, and the later entries name their own group-title. The "?second" makes two entries
    // of one channel differ in address. The local file address ends in "?http", so merely
    // searching an address for "http" would mistake it for a web stream.
    QString t = QStringLiteral(
        "#EXTM3U\n"
        // A media centre's own examples write 0; recorders the length; some a blank first.
        "#EXTINF:0 tvg-id=\"news.one\" tvg-name=\"News Zero\" tvg-logo=\"{B}/images/logo1.png\" "
        "group-title=\"News\",News Zero\n"
        "{B}/m3u/live/101.ts\n"
        "#EXTINF:10 tvg-name=\"Sports Ten\" tvg-chno=\"7\" tvg-logo=\"{B}/images/logo2.png\" "
        "group-title=\"Sports;Events;HD\",Sports Ten\n"
        "{B}/m3u/live/106.ts\n"
        "#EXTINF: -1 tvg-name=\"Kids Blank\" tvg-logo=\"{B}/images/logo3.png\" "
        "group-title=\"Kids\",Kids Blank\n"
        "{B}/m3u/live/108.ts\n"
        // Guarded streams, one per way of naming headers.
        "#EXTINF:-1 tvg-name=\"Guarded Suffix\" tvg-chno=\"201\" group-title=\"Guarded\","
        "Guarded Suffix\n"
        "{B}/m3u/guarded/201.ts|User-Agent=LumoraGuard%2F1.0%20(suffix)&Referer=http%3A%2F%2F"
        "guard.example%2Fsuffix%2F&Cookie=session%3Dabc%2C123%3B%20theme%3Ddark\n"
        "#EXTINF:-1 tvg-name=\"Guarded Option\" tvg-chno=\"202\" group-title=\"Guarded\","
        "Guarded Option\n"
        "#EXTVLCOPT:http-user-agent=LumoraGuard/2.0 (option line)\n"
        "#EXTVLCOPT:http-referrer=http://guard.example/option/\n"
        "#EXTVLCOPT:network-caching=1000\n"
        "{B}/m3u/guarded/202.ts\n"
        "#EXTINF:-1 tvg-name=\"Guarded Attribute\" tvg-chno=\"203\" "
        "user-agent=\"LumoraGuard/3.0 (attribute)\" http-referrer=\"http://guard.example/"
        "attribute/\" group-title=\"Guarded\",Guarded Attribute\n"
        "{B}/m3u/guarded/203.ts\n"
        // A group directive for the entries that follow, a decimal duration.
        "#EXTGRP:Music\n"
        "#EXTINF:-1.000 tvg-name=\"Music Grouped\",Music Grouped\n"
        "{B}/m3u/live/110.ts\n"
        "#EXTINF:-1 tvg-name=\"Music Too\",Music Too\n"
        "{B}/m3u/live/110.ts?second\n"
        // Entries that are no stream of this player.
        "#EXTINF:-1 tvg-name=\"Pipe Command\" group-title=\"Commands\",Pipe Command\n"
        "pipe://ffmpeg -loglevel quiet -i http://example.invalid/a.ts -c copy -f mpegts pipe:1\n"
        "#EXTINF:-1 tvg-name=\"Plugin Address\" group-title=\"Commands\",Plugin Address\n"
        "plugin://plugin.video.example/?mode=play&channel=12\n"
        "#EXTINF:-1 tvg-name=\"RTMP Only\" group-title=\"Other\",RTMP Only\n"
        "rtmp://media.example.invalid/live/stream1\n"
        "#EXTINF:-1 tvg-name=\"No Public Stream\" group-title=\"Other\",No Public Stream\n"
        "[NO PUBLIC STREAM]\n"
        "#EXTINF:-1 tvg-name=\"Local File\" group-title=\"Other\",Local File\n"
        "file:///tmp/lumora.ts?http\n"
        // DRM: listed, but said to be unplayable.
        "#EXTINF:-1 tvg-name=\"Protected DRM\" group-title=\"News\",Protected DRM\n"
        "#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\n"
        "#KODIPROP:inputstream.adaptive.license_key=https://license.example.invalid/wv\n"
        "{B}/m3u/live/102.ts\n"
        // Joined playlists repeat their header.
        "#EXTM3U\n"
        "#EXTINF:5400 tvg-name=\"Movie Ninety\" tvg-logo=\"{B}/images/poster3.jpg\" "
        "group-title=\"Movies\",Movie Ninety\n"
        "{B}/m3u/movies/2003.mp4\n"
        "#EXTINF:-1 tvg-name=\"Demo Show S01 E01\" group-title=\"Shows\",Demo Show S01 E01\n"
        "{B}/m3u/series/301101.mkv\n");
    // base must come without a trailing slash, as each {B} is followed by one. QString::arg()
    // would not do here: it would read the %2 in "%2F" as a place marker.
    t.replace(QStringLiteral("{B}"), base);
    return t.toUtf8();
}

} // namespace lumora::devserver
