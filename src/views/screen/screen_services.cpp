/*
 * One process-wide pointer names the services in force, at first a set with all members null.
 * Nested scopes must end in reverse order, since each restores the pointer it found.
 */
#include "views/screen/screen_services.h"

namespace lumora {
namespace {

const ScreenServices*& installed() {
    static const ScreenServices none;
    static const ScreenServices* current = &none;
    return current;
}

} // namespace

const ScreenServices& ScreenServices::current() {
    return *installed();
}

ScopedScreenServices::ScopedScreenServices(const ScreenServices& services)
    : previous_(installed()), services_(services) {
    installed() = &services_;
}

ScopedScreenServices::~ScopedScreenServices() {
    installed() = previous_;
}

} // namespace lumora
