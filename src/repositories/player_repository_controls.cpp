// The player controls of PlayerRepository: volume and seek steps, and the track choosers.

#include "repositories/player_repository.h"
#include "repositories/util_repository.h"

#include <algorithm>

namespace lumora {

using std::chrono::microseconds;
using namespace std::chrono_literals;

namespace {

constexpr double volumeStep = 10;
constexpr microseconds seekStep = 30s;

} // namespace

void PlayerRepository::volumUp(Player& player) {
    player.setVolume(player.volume() + volumeStep);
}

void PlayerRepository::volumDown(Player& player) {
    player.setVolume(player.volume() - volumeStep);
}

// Jumps only while at least one step is left. With a duration of 100 s, a position of 60 s gives
// 90 s, while 80 s gives the end, 100 s.
microseconds PlayerRepository::seekForwardTarget(microseconds position, microseconds duration) {
    return duration - seekStep >= position ? position + seekStep : duration;
}

// The comparison comes before the subtraction, so the target is never negative: 45 s gives 15 s,
// 20 s gives 0.
microseconds PlayerRepository::seekPreviewTarget(microseconds position) {
    return position >= seekStep ? position - seekStep : 0us;
}

void PlayerRepository::seekForward(Player& player) {
    // One snapshot supplies both values, so position and duration belong to the same moment.
    const PlayerSnapshot s = player.state();
    player.seek(seekForwardTarget(s.position, s.duration));
}

void PlayerRepository::seekPreview(Player& player) {
    player.seek(seekPreviewTarget(player.state().position));
}

QList<MediaTrack> PlayerRepository::trackChoices(const QList<MediaTrack>& tracks) {
    QList<MediaTrack> choices;
    for (const MediaTrack& t : tracks) {
        // Pseudo-tracks are compared by id, real ones by language against everything chosen so
        // far. For eng, eng, ger the second eng is dropped, so list order decides which track
        // stands for a language.
        const bool taken = std::any_of(choices.begin(), choices.end(), [&](const MediaTrack& c) {
            return t.isPseudo() ? c.id == t.id : c.language == t.language;
        });
        if (!taken)
            choices.append(t);
    }
    return choices;
}

// Gives one label per choice in the same order, because the chooser uses a single row number for
// both lists.
QStringList PlayerRepository::choiceLabels(const QList<MediaTrack>& choices, const QString& offText,
                                           const QString& autoText) {
    QStringList labels;
    for (const MediaTrack& t : choices) {
        if (t.id == QLatin1String("no"))
            labels << offText.toUpper();
        else if (t.id == QLatin1String("auto"))
            labels << autoText.toUpper();
        else
            labels << t.language.value_or(QString()).toUpper();
    }
    return labels;
}

namespace {

std::optional<TrackChooser> makeChooser(const UtilRepository& util, QString title,
                                        const QList<MediaTrack>& tracks,
                                        const MediaTrack& current) {
    // all_of is true for an empty list, so having no tracks at all also ends without a chooser.
    const bool onlyPseudo =
        std::all_of(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return t.isPseudo(); });
    if (onlyPseudo)
        return std::nullopt;
    TrackChooser c;
    c.title = std::move(title);
    c.choices = PlayerRepository::trackChoices(tracks);
    c.labels = PlayerRepository::choiceLabels(
        c.choices, util.getText(QStringLiteral("off"), QStringLiteral("Off")),
        util.getText(QStringLiteral("auto"), QStringLiteral("Auto")));
    // Stops at the first match. The current track may be missing from the choices, for example as
    // the second track of its language; then selected stays -1 and no row is marked.
    for (int i = 0; i < c.choices.size() && c.selected < 0; ++i) {
        if (c.choices[i].id == current.id)
            c.selected = i;
    }
    // Three rows give 350; from eight rows on the height stays at 600.
    c.height = std::min<int>(50 * c.choices.size() + 200, 600);
    // Row 7 still leaves the list at the top, while row 8 scrolls to row 5.
    c.firstVisibleRow = c.selected > 7 ? c.selected - 3 : 0;
    return c;
}

} // namespace

std::optional<TrackChooser> PlayerRepository::subtitleChooser(const PlayerSnapshot& state) const {
    return makeChooser(util_, util_.getText(QStringLiteral("subtitle"), QStringLiteral("Subtitle")),
                       state.subtitleTracks, state.subtitleTrack);
}

std::optional<TrackChooser> PlayerRepository::audioChooser(const PlayerSnapshot& state) const {
    return makeChooser(util_,
                       util_.getText(QStringLiteral("audio_track"), QStringLiteral("Audio Track")),
                       state.audioTracks, state.audioTrack);
}

namespace {

// The chooser must hold a value, since it is dereferenced without a test; both callers return
// earlier when it is empty.
void present(TrackChooserHost& context, const std::optional<TrackChooser>& chooser,
             std::function<void(const MediaTrack&)> action) {
    // The callback may run after the caller's chooser is gone, so it captures its own copy of the
    // choices.
    const QList<MediaTrack> choices = chooser->choices;
    context.showTrackChooser(*chooser, [choices, action = std::move(action)](int row) {
        // Rows outside the list and an empty action are ignored, so a host may pass -1 without
        // effect.
        if (row >= 0 && row < choices.size() && action)
            action(choices[row]);
    });
}

} // namespace

void PlayerRepository::setSubtitle(TrackChooserHost& context, Player& player,
                                   std::function<void(const MediaTrack&)> action) {
    const auto chooser = subtitleChooser(player.state());
    if (!chooser) {
        util_.showToast(util_.getText(QStringLiteral("no_subtitles_exists"),
                                      QStringLiteral("No Subtitles exists")));
        return;
    }
    present(context, chooser, std::move(action));
}

void PlayerRepository::setAutioTrack(TrackChooserHost& context, Player& player,
                                     std::function<void(const MediaTrack&)> action) {
    const auto chooser = audioChooser(player.state());
    if (!chooser) {
        util_.showToast(util_.getText(QStringLiteral("no_audio_track_exists"),
                                      QStringLiteral("No Audio Track exists")));
        return;
    }
    present(context, chooser, std::move(action));
}

} // namespace lumora
