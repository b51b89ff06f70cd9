#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace lumora {

// Which of mpv's outputs a drawing core may try on this machine. mpv probes every audio output
// and hardware-decoding interop it knows on each file it opens; on a machine without a sound
// server or a GPU driver each probe fails loudly on stderr (ALSA, PipeWire, CUDA) and costs time
// on every channel change.
struct MediaOutputs {
    // mpv's "ao" list: the sound servers and devices that exist, "null" when none does.
    QByteArray audio;
    // mpv's "hwdec" and "gpu-hwdec-interop": hardware decoding only where a driver is present.
    QByteArray hardwareDecoding;
    QByteArray hardwareInterop;
};

// What exists: sound server sockets in the runtime directory or named by the environment, ALSA
// playback devices, NVIDIA's device node. `root` prefixes every path (tests give a fake tree).
MediaOutputs mediaOutputsOf(const QProcessEnvironment& env, const QString& root = {});

// The choice for this process, worked out once.
const MediaOutputs& machineMediaOutputs();

} // namespace lumora
