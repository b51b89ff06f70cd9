/*
 * Holds the command line help and turns the arguments into an Options value. parseOptions() starts
 * from the defaults in the struct and goes through the arguments from left to right, overwriting
 * one field per option and stopping at the first problem. Numeric options share one range check,
 * which also writes the error text. Nothing is opened or created here, so a directory that does
 * not exist passes.
 */
#include "options.h"

#include <QHostAddress>

namespace lumora::devserver {

QString helpText() {
    // The raw string ends at the first closing parenthesis followed directly by a double quote, so
    // the text must not contain that pair. Defaults and ranges are written out by hand: a change
    // to Options or to a limit in parseOptions() has to be repeated here.
    return QStringLiteral(
        R"(lumora-devserver: stand-in playlist portal, Xtream Codes server, M3U host and demo
media server for Lumora development and tests.

Usage: lumora-devserver [options]

Options:
  --host ADDR        address to listen on (default 127.0.0.1; keep it on loopback: the admin
                     endpoints that switch faults have no access control)
  --port N           port (default 7310; 0 picks a free port)
  --data DIR         directory for the SQLite device registry portal.sqlite (default
                     ./devserver-data); devices and their playlists survive restarts
  --media DIR        demo media made by scripts/make-media DIR (default: the build's media
                     directory); streams answer 503 while it is missing
  --public-url URL   address written into playlists, M3U entries and picture links (default
                     http://HOST:PORT)
  --scale N          serve a deterministic synthetic catalogue of N movies, N/5 series and N/2
                     live channels instead of the demo catalogue (also for the M3U playlists);
                     N from 1 to 1000000
  --guide-mb N       make the XMLTV guide (/xmltv/demo.xml) about N MB by adding channels that
                     no playlist has (1 to 4096)
  --stall-ms N       default silence of the "stall" fault in milliseconds (default 8000)
  --live-burst-seconds N
                     seconds of a live channel sent at once before the stream is paced at its
                     own bitrate (default 3; 0 to 600)
  --log-requests     print one line per request to stderr (credentials masked)
  --help             this text

On start it prints "lumora-devserver listening on URL" on stdout.

Portal (JSON bodies {"data": <scrambled>}):
  POST /authenticate, POST /playlists, POST /playlists/delete
  GET  /                      web page: manage a device's playlists with MAC address + device key
Xtream Codes (accounts demo/demo, vip/vip, expired/expired):
  GET /player_api.php?username=U&password=P[&action=A]
      actions: get_live_categories get_vod_categories get_series_categories get_live_streams
      get_vod_streams get_series get_vod_info&vod_id= get_series_info&series_id=
      get_simple_data_table&stream_id=   (list actions also take &category_id=)
  GET /get.php?username=U&password=P&type=m3u_plus&output=ts|hls   M3U export
  GET /m3u/demo.m3u                                                 plain M3U playlist
Streams:
  /live/U/P/ID.ts (endless, paced)  /live/U/P/ID.m3u8 (HLS)  /movie/U/P/ID.EXT  /series/U/P/ID.EXT
  /streaming/timeshift.php?username=U&password=P&stream=ID&start=YYYY-MM-DD:HH-MM&duration=MIN
  /m3u/live/ID.ts  /m3u/movies/ID.EXT  /m3u/series/ID.EXT  /images/NAME   (files honour Range)
Faults (names: stall html 500 truncated object 404):
  any request: add the query flag fault=NAME (and stall_ms=N for stall)
  POST   /admin/faults?fault=NAME[&path=/PREFIX][&action=ACTION|login][&count=N][&stall_ms=N]
  GET    /admin/faults      DELETE /admin/faults (or POST /admin/faults/clear)
  (POSTs need a Content-Length, e.g. curl -d '' ...; rules match the oldest first and
  count=N drops a rule after N requests)
  GET    /admin/requests?path=/PATH   how many requests that path received
  POST   /admin/connections?username=U&elsewhere=N   keep U's connection limit, N streams
         held elsewhere (403 once they fill it)      GET/DELETE /admin/connections
  GET    /health
)");
}

// The error pointer is written to without a check and must not be null. When an option is
// repeated, the last value wins.
std::optional<Options> parseOptions(const QStringList& args, QString* error) {
    Options options;
    // Cleared first because callers tell help from failure by an empty error; text left from an
    // earlier call would turn --help into a failure.
    error->clear();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Takes effect only when the loop reaches it: an invalid option further left is reported
        // instead, and in "--data --help" it is simply the value of --data.
        if (arg == "--help" || arg == "-h") {
            return std::nullopt;
        }
        // Options without a value must be handled above the check that follows, or they would
        // swallow the next argument.
        if (arg == "--log-requests") {
            options.logRequests = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = arg.startsWith("--") ? arg + " needs a value" : "unknown argument " + arg;
            return std::nullopt;
        }
        // Steps over the value, so the loop's own increment lands on the next option. Values are
        // taken as they come, even if they begin with dashes.
        const QString value = args.at(++i);
        // Writes to *out only after all checks pass. toInt reports failure for an empty text, for
        // trailing letters as in "80x" and for numbers beyond int, so these end in the same
        // message as a value out of range. The limits themselves are allowed.
        auto number = [&](int min, int max, int* out) {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < min || n > max) {
                *error = QStringLiteral("%1 must be a whole number from %2 to %3")
                             .arg(arg)
                             .arg(min)
                             .arg(max);
                return false;
            }
            *out = n;
            return true;
        };
        if (arg == "--host") {
            // Accepts only literal IPv4 or IPv6 addresses; a name such as localhost is refused, as
            // nothing is resolved here.
            if (QHostAddress(value).isNull()) {
                *error = "--host must be an IP address";
                return std::nullopt;
            }
            options.host = value;
        } else if (arg == "--port") {
            if (!number(0, 65535, &options.port)) {
                return std::nullopt;
            }
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--media") {
            options.mediaDir = value;
        } else if (arg == "--public-url") {
            // The comparison is case-sensitive, so the scheme has to be in lower case.
            if (!value.startsWith("http://") && !value.startsWith("https://")) {
                *error = "--public-url must start with http:// or https://";
                return std::nullopt;
            }
            // Drops one final slash, because the URL patterns put their own slash after the base,
            // as in "%1/images/poster%2.jpg"; keeping it would give a double slash.
            options.publicUrl = value.endsWith('/') ? value.chopped(1) : value;
        } else if (arg == "--scale") {
            // The minimum is 1 because 0 stands for the demo catalogue, which is chosen by leaving
            // the option out. --guide-mb works the same way.
            if (!number(1, 1000000, &options.scale)) {
                return std::nullopt;
            }
        } else if (arg == "--live-burst-seconds") {
            // Zero is allowed here and means that pacing starts without a burst.
            if (!number(0, 600, &options.liveBurstSeconds)) {
                return std::nullopt;
            }
        } else if (arg == "--guide-mb") {
            if (!number(1, 4096, &options.guideMb)) {
                return std::nullopt;
            }
        } else if (arg == "--stall-ms") {
            if (!number(0, 120000, &options.stallMs)) {
                return std::nullopt;
            }
        } else {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Fields without an option keep their defaults. An empty publicUrl stays empty, so the caller
    // has to form the address from host and port.
    return options;
}

} // namespace lumora::devserver
