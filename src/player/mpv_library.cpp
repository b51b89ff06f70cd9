/*
 * Opens libmpv with dlopen and fills a table of function pointers from it, once per process. The
 * public functions share one static result, so the first call pays for the loading. A failure is
 * kept as well: later calls report it again without another try.
 */
#include "player/mpv_library.h"

#include <dlfcn.h>

namespace lumora {

namespace {

struct Loaded {
    MpvLibrary library;
    bool ok = false;
    QString error;
};

Loaded openLibrary() {
    Loaded loaded;
    // The versioned names first: the unversioned link exists only where the -dev package is.
    static const char* const names[] = {"libmpv.so.2", "libmpv.so.1", "libmpv.so"};
    void* handle = nullptr;
    for (const char* name : names) {
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle)
            break;
        // Each failed name overwrites the text, so after three failures the error speaks of
        // libmpv.so.
        loaded.error = QString::fromLocal8Bit(dlerror());
    }
    if (!handle)
        return loaded;
#define LUMORA_MPV_RESOLVE(name)                                                                   \
    loaded.library.name = reinterpret_cast<decltype(&::mpv_##name)>(dlsym(handle, "mpv_" #name));  \
    if (!loaded.library.name) {                                                                    \
        loaded.error = QStringLiteral("libmpv lacks mpv_" #name);                                  \
        return loaded;                                                                             \
    }
    // One missing function returns from here with ok still false, even though the pointers
    // resolved before it are set.
    LUMORA_MPV_FUNCTIONS(LUMORA_MPV_RESOLVE)
#undef LUMORA_MPV_RESOLVE
    // Never closed: mpv's threads and render contexts may outlive any one owner.
    loaded.ok = true;
    loaded.error.clear();
    return loaded;
}

const Loaded& loadedLibrary() {
    static const Loaded loaded = openLibrary();
    return loaded;
}

} // namespace

const MpvLibrary* loadMpv() {
    const Loaded& loaded = loadedLibrary();
    return loaded.ok ? &loaded.library : nullptr;
}

QString mpvLoadError() {
    return loadedLibrary().error;
}

const MpvLibrary& mpv() {
    return loadedLibrary().library;
}

} // namespace lumora
