/*
 * Gives the screens their common helpers: translated texts, toasts, dialogs, time and date texts,
 * and values from the preferences. Dialogs are not drawn here: the action is kept under a number,
 * a signal carries that number out, and resolveRequest() brings the answer back. The preference
 * getters build a Preferences object over the shared storage for each call, so no setting is held
 * in this class.
 */
#include "repositories/util_repository.h"

#include "repositories/preferences.h"
#include "repositories/storage_repository.h"
#include "shared/utils/logger.h"
#include "shared/utils/strings.h"
#include "shared/utils/time_texts.h"

#include <QStringDecoder>

namespace lumora {

UtilRepository::UtilRepository(StorageRepository& storage, QObject* parent)
    : QObject(parent), storage_(storage) {}

QString UtilRepository::getText(const QString& key, const QString& defaultText) const {
    const auto& words = LanguageStrings::data();
    const auto it = words.constFind(key);
    // Only an absent or null value falls back; an empty text is shown as it is.
    if (it == words.constEnd() || it->isNull())
        return defaultText;
    return it->toString();
}

void UtilRepository::showToast(const QString& message, int bottomMargin, int width) {
    // With the screens shown: what the user was told, in the program's output too.
    static const Logger screens(QStringLiteral("Screens"));
    screens.info(QStringLiteral("toast: %1").arg(message));
    emit toastRequested(message, bottomMargin, width);
}

// Keeps the action until resolveRequest() is called with the returned number. Numbers are not
// reused, so a late answer cannot reach another dialog's action.
int UtilRepository::remember(std::function<void()> action) {
    const int id = nextRequestId_++;
    pending_.insert(id, std::move(action));
    return id;
}

void UtilRepository::showYesNoAlertDialog(const QString& title, const QString& message,
                                          std::function<void()> yesAction) {
    emit yesNoRequested(remember(std::move(yesAction)), title, message);
}

// The title is used without its colons and in capitals: "Parent control:" is shown as "PARENT
// CONTROL".
void UtilRepository::showLockAlert(std::function<void()> unlockAction) {
    QString title = getText(QStringLiteral("parent_control"), QStringLiteral("Parent control"));
    title.remove(QLatin1Char(':'));
    emit lockRequested(remember(std::move(unlockAction)), title.toUpper());
}

void UtilRepository::showProgressing() {
    emit progressRequested(true);
}
void UtilRepository::closeProgressing() {
    emit progressRequested(false);
}

void UtilRepository::resolveRequest(int requestId, bool accepted) {
    // Taking the action out first means it runs at most once, and may itself open another dialog.
    // A refusal drops it as well; an unknown number gives an empty function, which the test below
    // skips.
    auto action = pending_.take(requestId);
    if (accepted && action)
        action();
}

QString UtilRepository::getTimeFormat() const {
    return clockPattern(Preferences(storage_).timeFormat());
}

// A stamp that gives no date becomes an empty string.
QString UtilRepository::getDateFromStamp(const QString& seconds, const QString& pattern) const {
    return dateFromStamp(seconds, pattern).value_or(QString());
}

QString UtilRepository::getTimeStrFromSeconds(qint64 seconds) const {
    return elapsedTimeText(seconds);
}

// "aGk=" gives "hi". Nothing is returned for text that is not Base64, nor for bytes that are not
// UTF-8, such as the single byte FF from "/w==".
std::optional<QString> UtilRepository::decodeBase64(const QString& text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder does its work only on conversion to QString, so the type must be spelled out:
    // with auto, hasError() would be asked before anything was decoded.
    QString result = toUtf16(*decoded);
    if (toUtf16.hasError())
        return std::nullopt;
    return result;
}

// Looks for the words anywhere in the name and in any case, so "Young Adults" counts too.
bool UtilRepository::isAdult(const QString& name) {
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("adult")) || lower.contains(QLatin1String("xxx")) ||
           lower.contains(QLatin1String("porn"));
}

SubtitleStyle UtilRepository::getSubtitleStyle() const {
    return Preferences(storage_).subtitleStyle();
}

QColor UtilRepository::getSubtitleColor(bool background) const {
    return Preferences(storage_).subtitleColor(background);
}

double UtilRepository::getSubtitleSize() const {
    return Preferences(storage_).subtitleSize();
}

bool UtilRepository::getSubtitleEnabled() const {
    return Preferences(storage_).subtitleEnabled();
}

QString UtilRepository::getLockCode() const {
    return Preferences(storage_).lockCode();
}

} // namespace lumora
