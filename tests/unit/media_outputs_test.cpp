/*
 * Checks which audio outputs and which hardware decoding mediaOutputsOf picks for imagined
 * machines. Each table row creates empty files under a temporary root and builds a process
 * environment by hand; both go into one call, whose three answers are compared.
 */
#include "player/media_outputs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// Only the outputs that exist are tried: no sound server and no device means the null output,
// and hardware decoding only with NVIDIA's driver present.
TEST(MediaOutputs, TriesOnlyWhatTheMachineHas) {
    struct Case {
        const char* name;
        QStringList files;
        QStringList env;
        const char* audio;
        const char* hwdec;
    };
    const Case cases[] = {
        {"nothing", {}, {}, "null", "no"},
        {"pipewire and pulse sockets",
         {"/run/user/1/pipewire-0", "/run/user/1/pulse/native"},
         {"XDG_RUNTIME_DIR=/run/user/1"},
         "pipewire,pulse",
         "no"},
        {"sockets without a runtime directory named", {"/run/user/1/pipewire-0"}, {}, "null", "no"},
        {"pulse server named", {}, {"PULSE_SERVER=tcp:1.2.3.4"}, "pulse", "no"},
        {"alsa playback device", {"/dev/snd/pcmC0D0p", "/dev/snd/pcmC0D0c"}, {}, "alsa", "no"},
        {"alsa capture only", {"/dev/snd/pcmC0D0c"}, {}, "null", "no"},
        {"nvidia", {"/dev/nvidiactl"}, {}, "null", "auto-safe"},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        // The listed paths are absolute and land beneath the temporary root, while XDG_RUNTIME_DIR
        // keeps its plain /run/user/1, so the sockets count only if that value is looked up under
        // the root too.
        for (const QString& f : c.files)
            touch(root.path() + f);
        QProcessEnvironment env;
        // Splits at the first equals sign only, so a value holding another one would arrive whole.
        for (const QString& e : c.env)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        const MediaOutputs out = mediaOutputsOf(env, root.path());
        EXPECT_EQ(out.audio, QByteArray(c.audio)) << c.name;
        EXPECT_EQ(out.hardwareDecoding, QByteArray(c.hwdec)) << c.name;
        // Interop has no column of its own because it follows decoding: auto-safe goes with cuda.
        EXPECT_EQ(out.hardwareInterop, QByteArray(out.hardwareDecoding == "no" ? "no" : "cuda"))
            << c.name;
    }
}
