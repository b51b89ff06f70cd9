#pragma once

#include "lists/record_refs.h"
#include "repositories/failure_reason.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QJsonObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// The texts a details answer gives, before the record's own fields fill the rest.
struct DetailTexts {
    QString description;
    QString trailer;
    QString backdrop;
    QString releaseDate;
    QString cast;
    bool operator==(const DetailTexts&) const = default;
};

// One movie or series before it plays: the record's own fields, then (Xtream playlists) the
// server's details; the rating on five stars, the favourite mark and the trailer address.
class ContentDetailScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY changed)
    Q_PROPERTY(lumora::ContentRef content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool liked READ liked NOTIFY changed)
    Q_PROPERTY(double rating READ rating NOTIFY changed)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY changed)
    // Per star: 2 full, 1 half, 0 empty.
    Q_PROPERTY(QVariantList stars READ stars NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString trailer READ trailer NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString releaseDate READ releaseDate NOTIFY changed)
    Q_PROPERTY(QString cast READ cast NOTIFY changed)
    // "Date Added dd/MM/yyyy", or empty when the record has no usable time.
    Q_PROPERTY(QString addedLine READ addedLine NOTIFY changed)

public:
    explicit ContentDetailScreenModel(QObject* parent = nullptr);

    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    ContentRef content() const { return ContentRef(content_); }
    void setContent(const ContentRef& content);
    bool loading() const { return loading_; }
    bool liked() const { return liked_; }
    double rating() const { return rating_; }
    QString ratingText() const { return QString::number(rating_, 'f', 1); }
    QVariantList stars() const;
    QString description() const { return texts_.description; }
    QString trailer() const { return texts_.trailer; }
    QString poster() const { return poster_; }
    QString backdrop() const { return texts_.backdrop; }
    QString releaseDate() const { return texts_.releaseDate; }
    QString cast() const { return texts_.cast; }
    QString addedLine() const;

    // The main action: the player for a movie, the seasons screen for a series.
    Q_INVOKABLE void goToNext();
    // Leaving: a series' episode state is cleared first.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void onLike();
    // Opens the trailer's watch page in the system browser; false when there is none or it
    // could not be opened.
    Q_INVOKABLE bool openYoutubeTrailer();

    // 5-star rating of a record's rating text (a 10 scale; not a number counts as 0).
    static double fiveStarRating(const QString& rating);
    // 2 full, 1 half, 0 empty for each of the five stars.
    static QList<int> starKinds(double rating);
    // The watch page of a trailer id, the id carried as the query value "v".
    static QUrl trailerUrl(const QString& trailerId);
    // "Date Added dd/MM/yyyy" in local time; empty for "0", empty or not a whole number.
    static QString addedLineOf(const QString& added);
    // Reads the "info" member of a details answer into `texts`, member by member; false when
    // one cannot be read (the ones before it are kept). An answer without "info" changes nothing.
    static bool readDetails(const QJsonObject& reply, ContentsType kind, DetailTexts& texts);

signals:
    void changed();
    void closeRequested();
    // The screen opens the player or the seasons screen on this record.
    void nextRequested(lumora::ContentRef content);
    void toastRequested(const QString& message);

protected:
    // Takes the record's fields and, unless the playlist is M3U, asks the server for details.
    void started() override;

private:
    QCoro::Task<> loadDetails();
    void applyDetails(const QJsonObject& reply);
    // A toast with the shared sentence: the details could not be loaded, and why.
    void tellFailure(FailureReason reason);

    ContentsType contentType_ = ContentsType::movie;
    ContentPtr content_;
    bool loading_ = false;
    bool liked_ = false;
    double rating_ = 0;
    QString poster_;
    DetailTexts texts_;
};

} // namespace lumora
