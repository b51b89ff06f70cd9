#pragma once

#include "repositories/failure_reason.h"
#include "repositories/http_client.h"
#include "repositories/storage_repository.h"

#include <QString>
#include <functional>

namespace lumora {

// The UI text lookup: text of a key, or the default.
using TextLookup = std::function<QString(const QString& key, const QString& defaultText)>;

// Every failure the user is told about is put into words here, with text keys and English
// defaults.

// The reason of a failed request; `none` for an answer with a success status (whose shape the
// caller judges).
FailureReason failureReasonOf(const HttpResponse& response);

// "The movie list could not be loaded: the server's answer was not valid". `subjectKey` and
// `subject` name what failed ("load_failed_movies", "The movie list could not be loaded").
QString failureSentence(const QString& subjectKey, const QString& subject, FailureReason reason,
                        const TextLookup& text);

// "The movie's details could not be loaded: …", or the series'.
QString detailsFailureSentence(bool series, FailureReason reason, const TextLookup& text);

// "The TV guide could not be loaded: …"
QString guideFailureSentence(FailureReason reason, const TextLookup& text);

// A refresh that could not fetch while the stored lists stand in: "The catalogue could not be
// refreshed: the server did not answer. The lists of the last update are shown."
QString refreshNoticeOf(FailureReason reason, const TextLookup& text);

// "Your favourites and history for this playlist could not be read and were reset; the damaged
// file was kept as …". `directory` is the store's, named when nothing can be kept.
QString storeNoticeSentence(const StoreNotice& notice, const QString& directory,
                            const TextLookup& text);

} // namespace lumora
