#pragma once

#include "repositories/http_client.h"
#include "repositories/storage_repository.h"

#include <QString>
#include <functional>

namespace lumora {

// The UI text lookup: text of a key, or the default.
using TextLookup = std::function<QString(const QString& key, const QString& defaultText)>;

// Every failure the user is told about is put into words here, with text keys and English
// defaults.

// Why something the user asked for could not be loaded, in the few kinds a user can act on.
enum class FailureReason {
    none,
    noAnswer,    // refused connection, no route, nothing within the inactivity time-out
    tooSlow,     // past the deadline, or under the minimum pace
    tooLarge,    // past the answer's size bound
    notValid,    // an answer of the wrong shape, or one that does not read
    refused,     // an error status from the server
    loginFailed, // the account's login was refused
};

// The reason of a failed request; `none` for an answer with a success status (whose shape the
// caller judges).
FailureReason failureReasonOf(const HttpResponse& response);

// "The movie list could not be loaded: the server's answer was not valid". `subjectKey` and
// `subject` name what failed ("load_failed_movies", "The movie list could not be loaded").
QString failureSentence(const QString& subjectKey, const QString& subject, FailureReason reason,
                        const TextLookup& text);

// A refresh that could not fetch while the stored lists stand in: "The catalogue could not be
// refreshed: the server did not answer. The lists of the last update are shown."
QString refreshNoticeOf(FailureReason reason, const TextLookup& text);

// "Your favourites and history for this playlist could not be read and were reset; the damaged
// file was kept as …". `directory` is the store's, named when nothing can be kept.
QString storeNoticeSentence(const StoreNotice& notice, const QString& directory,
                            const TextLookup& text);

} // namespace lumora
