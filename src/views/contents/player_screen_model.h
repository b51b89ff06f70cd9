#pragma once

#include "lists/record_refs.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "player/player.h"
#include "repositories/subtitle_style.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lumora {

// The movie and episode player screen without its pixels: which item plays, its address, the
// resume question, saving how far the user got, stepping within the category or the selected
// season, and the episode list of the overlay. It owns the screen's player.
class PlayerScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // movie or episod: the kind of the item playing.
    Q_PROPERTY(
        lumora::contents_type::ContentsType contentType READ contentType NOTIFY contentChanged)
    // The item to play first, as the opening screen holds it: a movie or an episode.
    Q_PROPERTY(lumora::ContentRef content READ contentRef WRITE setContentRef NOTIFY contentChanged)
    Q_PROPERTY(lumora::EpisodRef episod READ episodRef WRITE setEpisodRef NOTIFY contentChanged)
    Q_PROPERTY(lumora::Player* player READ player CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString playUrl READ playUrl NOTIFY contentChanged)
    Q_PROPERTY(QString watchKey READ watchKey NOTIFY contentChanged)
    Q_PROPERTY(double progress READ progress NOTIFY contentChanged)
    Q_PROPERTY(bool resumeOffered READ resumeOffered NOTIFY contentChanged)
    Q_PROPERTY(lumora::SubtitleStyle subtitleStyle READ subtitleStyle NOTIFY subtitleStyleChanged)
    // Episodes of the selected season for the overlay: maps with "title" and "icon".
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY episodesChanged)
    Q_PROPERTY(int selectedEpisodIndex READ selectedEpisodIndex NOTIFY episodesChanged)

public:
    explicit PlayerScreenModel(QObject* parent = nullptr);
    // Tests give their own (headless) player; it becomes the model's child.
    explicit PlayerScreenModel(Player* player, QObject* parent = nullptr);
    ~PlayerScreenModel() override;

    ContentsType contentType() const {
        return episod_ ? ContentsType::episod : ContentsType::movie;
    }
    // The item to play first, as records (C++ callers).
    void setMovie(const ContentPtr& movie);
    void setEpisod(const EpisodPtr& episod);
    ContentRef contentRef() const { return ContentRef(movie_); }
    void setContentRef(const ContentRef& content);
    EpisodRef episodRef() const { return EpisodRef(episod_); }
    void setEpisodRef(const EpisodRef& episod);

    Player* player() const { return player_; }
    QString title() const;
    QString playUrl() const { return playUrl_; }
    QString watchKey() const;
    double progress() const { return progress_; }
    bool resumeOffered() const { return resumeOffered_; }
    SubtitleStyle subtitleStyle() const { return subtitleStyle_; }
    QVariantList episodes() const;
    int selectedEpisodIndex() const;

    // Saves how far the user got, then asks the screen to close.
    Q_INVOKABLE void back();
    // Steps to the next or previous item; with an episode index, to that episode. A movie the
    // grid would open only with the PIN plays after it.
    Q_INVOKABLE void skip(bool next, int episodIndex = -1);
    // YES in the resume question: seek to the place fixed when it opened, then play.
    Q_INVOKABLE void acceptResume();
    // The resume question closed: playback starts where it stands (after acceptResume, at the
    // place it sought to; otherwise from the start).
    Q_INVOKABLE void resumeQuestionClosed();
    // An item with a saved place waits at its first picture until the question is answered.
    bool awaitingResumeAnswer() const { return awaitingResume_; }
    // How often the place is written while playing, so a crash or power cut loses little.
    static constexpr int progressSaveIntervalMs = 30000;

    // Watched fraction worth saving: strictly between 0.05 and 0.99, from whole seconds.
    static std::optional<double> savableFraction(qint64 positionSeconds, qint64 durationSeconds);
    // The resume place: whole seconds of the duration times the saved fraction, fraction dropped.
    static qint64 resumeTarget(qint64 durationSeconds, double progress);

signals:
    void contentChanged();
    void subtitleStyleChanged();
    void episodesChanged();
    // The screen asks "Resume playback from last position?" before the item plays; YES calls
    // acceptResume(), closing the question resumeQuestionClosed().
    void resumeQuestionRequested(qint64 targetSeconds);
    void closeRequested();

protected:
    // Opens the first item: reads the subtitle style, finds the record, plays its address and
    // lets the player choose the subtitle.
    void started() override;

private:
    void offerResume();
    void saveProgress();
    void openCurrent();
    ContentList movieCandidates() const;
    EpisodList episodCandidates() const;
    bool movieNeedsPin(const ContentModel& movie) const;
    void stepToMovie(const ContentPtr& movie);

    Player* player_;
    ContentPtr movie_;
    EpisodPtr episod_;
    QString playUrl_;
    double progress_ = 0;
    bool resumeOffered_ = false;
    bool awaitingResume_ = false;
    qint64 resumeTarget_ = 0;
    quint64 flushListener_ = 0;
    QTimer* saveTimer_ = nullptr;
    SubtitleStyle subtitleStyle_;
};

} // namespace lumora
