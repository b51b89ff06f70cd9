#include "player/mpv_core_maker.h"

#include "player/media_outputs.h"
#include "player/mpv_library.h"
#include "repositories/stream_address.h"
#include "shared/utils/logger.h"
#include "shared/utils/thread_hand_off.h"

#include <clocale>
#include <mutex>

namespace lumora {
namespace {

const Logger& log() {
    static const Logger logger(QStringLiteral("Player"));
    return logger;
}

struct Spare {
    std::mutex lock;
    bool enabled = false;
    bool headless = false;
    bool making = false;
    mpv_handle* ready = nullptr;
};

Spare& spare() {
    static Spare s;
    return s;
}

void makeSpareLater() {
    bool headless = false;
    {
        std::lock_guard<std::mutex> guard(spare().lock);
        if (!spare().enabled || spare().making || spare().ready)
            return;
        spare().making = true;
        headless = spare().headless;
    }
    startOnPool([headless] {
        mpv_handle* made = makeMpvCore(headless);
        bool otherKindWanted = false;
        {
            std::lock_guard<std::mutex> guard(spare().lock);
            spare().making = false;
            if (spare().enabled && spare().headless == headless && !spare().ready) {
                spare().ready = made;
                made = nullptr;
            } else {
                otherKindWanted = spare().enabled && spare().headless != headless;
            }
        }
        if (made) // the app ended meanwhile, or wants the other kind now
            mpv().terminate_destroy(made);
        if (otherKindWanted)
            makeSpareLater();
    });
}

} // namespace

mpv_handle* makeMpvCore(bool headless) {
    // mpv refuses to start under a numeric locale other than "C"; Qt may have set the user's.
    std::setlocale(LC_NUMERIC, "C");
    if (!loadMpv()) {
        log().severe(QStringLiteral("libmpv could not be opened: %1").arg(mpvLoadError()));
        return nullptr;
    }
    mpv_handle* handle = mpv().create();
    if (!handle) {
        log().severe(QStringLiteral("mpv_create failed"));
        return nullptr;
    }
    if (headless) {
        mpv().set_option_string(handle, "vo", "null");
        mpv().set_option_string(handle, "ao", "null");
    } else {
        // The picture goes only through our render context: without this, a file that starts
        // before the view's context exists makes mpv open a window of its own.
        mpv().set_option_string(handle, "vo", "libmpv");
        const MediaOutputs& outputs = machineMediaOutputs();
        mpv().set_option_string(handle, "ao", outputs.audio.constData());
        mpv().set_option_string(handle, "hwdec", outputs.hardwareDecoding.constData());
        mpv().set_option_string(handle, "gpu-hwdec-interop", outputs.hardwareInterop.constData());
    }
    // A sound device that fails to open leaves the picture playing.
    mpv().set_option_string(handle, "audio-fallback-to-null", "yes");
    // Streams come from strangers' playlists: what they open may open only network protocols
    // (an HLS list naming a local file or a generated source is refused), playlists fetched
    // from the network may not name special protocols, and no address goes to an outside
    // downloader.
    const QByteArray protocols = "protocol_whitelist=[" + mediaProtocolWhitelist() + "]";
    mpv().set_option_string(handle, "stream-lavf-o", protocols.constData());
    mpv().set_option_string(handle, "demuxer-lavf-o", protocols.constData());
    mpv().set_option_string(handle, "load-unsafe-playlists", "no");
    mpv().set_option_string(handle, "ytdl", "no");
    // Switching to another stream waits for the one before to close; a live stream has nothing
    // to close gracefully, and the wait is most of a channel change.
    mpv().set_option_string(handle, "demuxer-termination-timeout", "0");
    if (mpv().initialize(handle) < 0) {
        log().severe(QStringLiteral("mpv_initialize failed"));
        mpv().terminate_destroy(handle);
        return nullptr;
    }
    return handle;
}

void enableSpareMpvCore(bool headless) {
    mpv_handle* other = nullptr;
    {
        std::lock_guard<std::mutex> guard(spare().lock);
        spare().enabled = true;
        if (spare().headless != headless) {
            spare().headless = headless;
            other = spare().ready;
            spare().ready = nullptr;
        }
    }
    if (other)
        mpv().terminate_destroy(other);
    makeSpareLater();
}

void discardSpareMpvCore() {
    mpv_handle* left = nullptr;
    {
        std::lock_guard<std::mutex> guard(spare().lock);
        spare().enabled = false;
        left = spare().ready;
        spare().ready = nullptr;
    }
    if (left)
        mpv().terminate_destroy(left);
}

mpv_handle* takeSpareMpvCore(bool headless) {
    mpv_handle* taken = nullptr;
    {
        std::lock_guard<std::mutex> guard(spare().lock);
        if (spare().headless != headless)
            return nullptr;
        taken = spare().ready;
        spare().ready = nullptr;
    }
    makeSpareLater();
    return taken;
}

mpv_handle* readySpareMpvCore() {
    std::lock_guard<std::mutex> guard(spare().lock);
    return spare().ready;
}

} // namespace lumora
