#pragma once

#include "models/stream_headers.h"

#include <QByteArray>
#include <QList>
#include <utility>

struct mpv_handle;

namespace lumora {

// mpv options that hold for one file only: given with its loadfile command, mpv sets them when
// that file starts and puts the previous values back when it ends, so nothing carries over to
// the next file.
using FileOptions = QList<std::pair<QByteArray, QByteArray>>;

// The options that send a playlist's headers with every request of the file (an HLS list's
// segments included): user-agent, referrer, and http-header-fields for Origin and Cookie.
// Empty for no headers.
FileOptions headerOptions(const StreamHeaders* headers);

// "loadfile URL FLAGS" with per-file options, as a named command: the position of the options
// argument differs between mpv versions. Returns mpv's error code (negative on failure).
int loadFileWithOptions(mpv_handle* handle, const QByteArray& url, const char* flags,
                        const FileOptions& options);

} // namespace lumora
