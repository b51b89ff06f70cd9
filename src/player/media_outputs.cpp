#include "player/media_outputs.h"

#include <QDir>
#include <QFileInfo>

namespace lumora {

MediaOutputs mediaOutputsOf(const QProcessEnvironment& env, const QString& root) {
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    auto exists = [&](const QString& path) { return QFileInfo::exists(root + path); };

    QList<QByteArray> audio;
    const QString pipewire =
        env.value(QStringLiteral("PIPEWIRE_REMOTE"), QStringLiteral("pipewire-0"));
    if (!runtime.isEmpty() && exists(runtime + QLatin1Char('/') + pipewire))
        audio.append("pipewire");
    if (env.contains(QStringLiteral("PULSE_SERVER")) ||
        (!runtime.isEmpty() && exists(runtime + QStringLiteral("/pulse/native"))))
        audio.append("pulse");
    const QStringList pcm = QDir(root + QStringLiteral("/dev/snd"))
                                .entryList({QStringLiteral("pcmC*p")}, QDir::Files | QDir::System);
    if (!pcm.isEmpty())
        audio.append("alsa");
    if (audio.isEmpty())
        audio.append("null");

    MediaOutputs out;
    out.audio = audio.join(',');
    // mpv decodes in software by default; NVIDIA's decoder is the one interop that works with
    // the GLX context Qt gives us, so it is only tried where its driver is loaded.
    if (exists(QStringLiteral("/dev/nvidiactl"))) {
        out.hardwareDecoding = "auto-safe";
        out.hardwareInterop = "cuda";
    } else {
        out.hardwareDecoding = "no";
        out.hardwareInterop = "no";
    }
    return out;
}

const MediaOutputs& machineMediaOutputs() {
    static const MediaOutputs outputs = mediaOutputsOf(QProcessEnvironment::systemEnvironment());
    return outputs;
}

} // namespace lumora
