// lumora-tool tracks MEDIA_URL: opens the media headless and prints the rows that the subtitle
// and audio choosers would offer.

#include "command.h"
#include "player/player.h"
#include "repositories/player_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace {

using lumora::MediaTrack;
using lumora::Player;
using lumora::PlayerRepository;

QString row(const char* kind, const QList<MediaTrack>& tracks) {
    const bool onlyPseudo =
        std::all_of(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return t.isPseudo(); });
    if (onlyPseudo)
        return QStringLiteral("%1: none").arg(QLatin1String(kind));
    const QStringList labels = PlayerRepository::choiceLabels(
        PlayerRepository::trackChoices(tracks), QStringLiteral("Off"), QStringLiteral("Auto"));
    return QStringLiteral("%1: %2").arg(QLatin1String(kind), labels.join(QStringLiteral(", ")));
}

int runTracks(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: lumora-tool tracks MEDIA_URL\n", stderr);
        return 2;
    }
    Player player(Player::Options{.headless = true});
    int exitCode = 1;
    QString failure = QStringLiteral("timed out after 20 s");
    // Tracks are known once the first frame (or the first audio) plays; a file without either
    // ends, which is fine too as long as it was not an error.
    QObject::connect(&player, &Player::playingChanged, [&](bool playing) {
        if (playing) {
            exitCode = 0;
            QCoreApplication::exit(0);
        }
    });
    QObject::connect(&player, &Player::endOfFile, [&] {
        if (player.errorText().isEmpty())
            exitCode = 0;
        QCoreApplication::exit(0);
    });
    QObject::connect(&player, &Player::errorOccurred,
                     [&](const QString& message) { failure = message; });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(0); });
    player.openUrl(args.first());
    QCoreApplication::exec();
    if (exitCode != 0) {
        std::fprintf(stderr, "lumora-tool tracks: %s\n", qPrintable(failure));
        return exitCode;
    }
    const lumora::PlayerSnapshot s = player.state();
    std::printf("%s\n%s\n", qPrintable(row("subtitle", s.subtitleTracks)),
                qPrintable(row("audio", s.audioTracks)));
    return 0;
}

const lumora::tool::CommandRegistration registration({
    QStringLiteral("tracks"),
    QStringLiteral("tracks MEDIA_URL      rows of the subtitle and audio choosers for a stream"),
    runTracks,
});

} // namespace
