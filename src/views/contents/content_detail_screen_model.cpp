/*
 * Fills a movie or series detail page in two passes: first from the record it was given, then,
 * unless the playlist is M3U, from a details answer awaited in a coroutine. The properties must be
 * set before started(), since the setters only store and signal and never load by themselves. The
 * fields shown are members of the model, and changes to them are announced through the one
 * changed() signal. Failures of the request and of reading its answer both end in the same toast.
 */
#include "views/contents/content_detail_screen_model.h"

#include "repositories/content_repository.h"
#include "repositories/failure_sentences.h"
#include "shared/utils/time_texts.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>
#include <cmath>

namespace lumora {

ContentDetailScreenModel::ContentDetailScreenModel(QObject* parent) : ScreenModel(parent) {}

void ContentDetailScreenModel::setContentType(ContentsType type) {
    if (type == contentType_)
        return;
    contentType_ = type;
    emit changed();
}

void ContentDetailScreenModel::setContent(const ContentRef& content) {
    if (content.record == content_)
        return;
    content_ = content.record;
    emit changed();
}

double ContentDetailScreenModel::fiveStarRating(const QString& rating) {
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value / 2.0 : 0.0;
}

QList<int> ContentDetailScreenModel::starKinds(double rating) {
    const int whole = int(std::floor(rating));
    // Any fraction counts as half a star: 3.5 and 3.1 both give 2, 2, 2, 1, 0. A rating of 5 or
    // more gives five full stars, a negative one five empty stars.
    const bool half = rating - whole > 0;
    QList<int> kinds;
    for (int i = 0; i < 5; ++i)
        kinds.append(i < whole ? 2 : (i == whole && half ? 1 : 0));
    return kinds;
}

QVariantList ContentDetailScreenModel::stars() const {
    QVariantList out;
    for (int kind : starKinds(rating_))
        out.append(kind);
    return out;
}

QUrl ContentDetailScreenModel::trailerUrl(const QString& trailerId) {
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    // Fully encoded, so the id cannot add parameters or change the address.
    query.addQueryItem(QStringLiteral("v"),
                       QString::fromLatin1(QUrl::toPercentEncoding(trailerId)));
    url.setQuery(query);
    return url;
}

QString ContentDetailScreenModel::addedLineOf(const QString& added) {
    if (added.trimmed().isEmpty() || added.trimmed() == QLatin1String("0"))
        return {};
    const std::optional<QString> date = dateFromStamp(added, QStringLiteral("dd/MM/yyyy"));
    return date ? QStringLiteral("Date Added ") + *date : QString();
}

QString ContentDetailScreenModel::addedLine() const {
    return content_ ? addedLineOf(content_->added) : QString();
}

void ContentDetailScreenModel::started() {
    if (!content_)
        return;
    loading_ = !isM3u();
    liked_ = content_->liked;
    poster_ = content_->icon;
    texts_.trailer = content_->trailer;
    rating_ = fiveStarRating(content_->rating);
    // The record's own fields are announced before the request starts, so they show while the
    // details load.
    emit changed();
    if (loading_) {
        // A QCoro task starts at once and keeps running after its handle is destroyed, so dropping
        // it here does not cancel the load.
        QCoro::Task<> task = loadDetails();
        Q_UNUSED(task);
    }
}

QCoro::Task<> ContentDetailScreenModel::loadDetails() {
    QPointer<ContentDetailScreenModel> self(this);
    ContentRepository& repository = contentRepository();
    // Local copies keep the record alive and tie the request and the episode load to the same
    // item, even if the properties change during the wait.
    const ContentPtr record = content_;
    const ContentsType kind = contentType_;
    const ObjectAnswer reply = co_await repository.getDetails(kind, record->id);
    // The screen closed meanwhile: nothing is applied or sent.
    if (!self)
        co_return;
    if (kind == ContentsType::series)
        episodsBloc().loadEpisods(record, reply.object);
    applyDetails(reply.object);
    // The record's own fields stay shown; the user is told why there is nothing more.
    if (reply.failure != FailureReason::none)
        tellFailure(reply.failure);
}

void ContentDetailScreenModel::tellFailure(FailureReason reason) {
    emit toastRequested(detailsFailureSentence(contentType_ == ContentsType::series, reason,
                                               contentRepository().textLookup()));
}

bool ContentDetailScreenModel::readDetails(const QJsonObject& reply, ContentsType kind,
                                           DetailTexts& texts) {
    const QJsonValue info = reply.value(QStringLiteral("info"));
    // An empty answer counts as read, so a failed request that brings an empty object shows one
    // toast, not a second one for unreadable details.
    if (reply.isEmpty() || info.isUndefined() || info.isNull())
        return true;
    if (!info.isObject())
        return false;
    // The members are read in this order; the first that is not text (null counts as absent)
    // ends the reading, and what was read before it stays.
    const QJsonObject details = info.toObject();
    // An absent or null member clears its field, so the trailer taken from the record in started()
    // is replaced even when the details have none.
    auto read = [&details](const char* key, QString& field) {
        const QJsonValue v = details.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            field.clear();
        else if (v.isString())
            field = v.toString();
        else
            return false;
        return true;
    };
    // The && chain stops at the first false: with a number as "youtube_trailer", the new
    // description is kept while backdrop, release date and cast stay as they were.
    return read("description", texts.description) && read("youtube_trailer", texts.trailer) &&
           read(kind == ContentsType::series ? "cover" : "cover_big", texts.backdrop) &&
           read("releasedate", texts.releaseDate) && read("cast", texts.cast);
}

void ContentDetailScreenModel::applyDetails(const QJsonObject& reply) {
    loading_ = false;
    const bool read = readDetails(reply, contentType_, texts_);
    // Emitted even when reading failed, because loading has ended and some texts may already have
    // changed.
    emit changed();
    if (!read)
        tellFailure(FailureReason::notValid);
}

void ContentDetailScreenModel::goToNext() {
    if (content_)
        emit nextRequested(ContentRef(content_));
}

void ContentDetailScreenModel::goBack() {
    if (contentType_ == ContentsType::series)
        episodsBloc().clear();
    emit closeRequested();
}

void ContentDetailScreenModel::onLike() {
    if (!content_)
        return;
    // The mark flips and shows at once, without waiting for an answer from the bloc, which is
    // given the new value rather than a toggle.
    liked_ = !liked_;
    emit changed();
    contentBloc().liked(contentType_, content_->id, liked_);
    emit toastRequested(liked_ ? QStringLiteral("Added to favorite")
                               : QStringLiteral("Remvoed from favoriate"));
}

bool ContentDetailScreenModel::openYoutubeTrailer() {
    if (texts_.trailer.isEmpty())
        return false;
    return QDesktopServices::openUrl(trailerUrl(texts_.trailer));
}

} // namespace lumora
