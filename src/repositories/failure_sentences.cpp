#include "repositories/failure_sentences.h"

namespace lumora {

FailureReason failureReasonOf(const HttpResponse& response) {
    if (response.tooLarge)
        return FailureReason::tooLarge;
    if (response.tooSlow)
        return FailureReason::tooSlow;
    if (!response.answered())
        return FailureReason::noAnswer;
    if (!response.ok())
        return FailureReason::refused;
    return FailureReason::none;
}

QString failureSentence(const QString& subjectKey, const QString& subject, FailureReason reason,
                        const TextLookup& text) {
    QString because;
    switch (reason) {
    case FailureReason::none:
        return {};
    case FailureReason::noAnswer:
        because =
            text(QStringLiteral("failure_no_answer"), QStringLiteral("the server did not answer"));
        break;
    case FailureReason::tooSlow:
        because = text(QStringLiteral("failure_too_slow"),
                       QStringLiteral("the server's answer came too slowly"));
        break;
    case FailureReason::tooLarge:
        because = text(QStringLiteral("failure_too_large"),
                       QStringLiteral("the server's answer was too large"));
        break;
    case FailureReason::notValid:
        because = text(QStringLiteral("failure_not_valid"),
                       QStringLiteral("the server's answer was not valid"));
        break;
    case FailureReason::refused:
        because = text(QStringLiteral("failure_refused"),
                       QStringLiteral("the server refused the request"));
        break;
    case FailureReason::loginFailed:
        because = text(QStringLiteral("failure_login"), QStringLiteral("the login was refused"));
        break;
    }
    return text(subjectKey, subject) + QStringLiteral(": ") + because;
}

QString detailsFailureSentence(bool series, FailureReason reason, const TextLookup& text) {
    return series ? failureSentence(QStringLiteral("load_failed_series_details"),
                                    QStringLiteral("The series' details could not be loaded"),
                                    reason, text)
                  : failureSentence(QStringLiteral("load_failed_movie_details"),
                                    QStringLiteral("The movie's details could not be loaded"),
                                    reason, text);
}

QString guideFailureSentence(FailureReason reason, const TextLookup& text) {
    return failureSentence(QStringLiteral("load_failed_guide"),
                           QStringLiteral("The TV guide could not be loaded"), reason, text);
}

QString refreshNoticeOf(FailureReason reason, const TextLookup& text) {
    return failureSentence(QStringLiteral("refresh_failed"),
                           QStringLiteral("The catalogue could not be refreshed"), reason, text) +
           QStringLiteral(". ") +
           text(QStringLiteral("refresh_failed_kept"),
                QStringLiteral("The lists of the last update are shown."));
}

QString storeNoticeSentence(const StoreNotice& notice, const QString& directory,
                            const TextLookup& text) {
    switch (notice.kind) {
    case StoreNotice::Kind::reset:
        return notice.core
                   ? text(QStringLiteral("store_reset_settings"),
                          QStringLiteral("Your settings could not be read and were reset; the "
                                         "damaged file was kept as %1."))
                         .arg(notice.keptAs)
                   : text(QStringLiteral("store_reset_playlist"),
                          QStringLiteral("Your favourites and history for this playlist could "
                                         "not be read and were reset; the damaged file was kept "
                                         "as %1."))
                         .arg(notice.keptAs);
    case StoreNotice::Kind::carriedOver:
        return text(QStringLiteral("store_carried_over"),
                    QStringLiteral("A store file could not be written; it was kept as %1 and "
                                   "what it held goes on in a new file."))
            .arg(notice.keptAs);
    case StoreNotice::Kind::notKept:
        return text(QStringLiteral("store_not_kept"),
                    QStringLiteral("Lumora cannot write its store in %1: changes made now will "
                                   "not be kept."))
            .arg(directory);
    }
    return {};
}

} // namespace lumora
