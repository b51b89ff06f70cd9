#pragma once

#include <memory>

struct mpv_handle;

namespace lumora {

// Owns one libmpv core. Shared between the player object and the video output's render state:
// mpv demands that a render context is freed before its core is destroyed, and the render
// context lives on the render thread, so whoever lets go last tears the core down.
class MpvCore {
public:
    explicit MpvCore(mpv_handle* handle) : handle_(handle) {}
    ~MpvCore();
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    mpv_handle* handle() const { return handle_; }

private:
    mpv_handle* handle_;
};

using MpvCorePtr = std::shared_ptr<MpvCore>;

} // namespace lumora
