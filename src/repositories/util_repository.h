#pragma once

#include "repositories/subtitle_style.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace lumora {

class StorageRepository;

struct RequestOptions {
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 5000;
};

// Toasts, dialogs, text lookup, time texts, a few preference readers and the adult rule.
// Dialogs and toasts are requests: one QML host in the root window renders them and answers
// through resolveRequest().
class UtilRepository : public QObject {
    Q_OBJECT
    // The large-window test as a binding: screens switch size sets when the window grows.
    Q_PROPERTY(bool largeWindow READ isFullScreen NOTIFY largeWindowChanged)
public:
    explicit UtilRepository(StorageRepository& storage, QObject* parent = nullptr);

    Q_INVOKABLE QString getText(const QString& key, const QString& defaultText) const;

    // Requests to the dialog host.
    Q_INVOKABLE void showToast(const QString& message, int bottomMargin = -1, int width = 300);
    void showYesNoAlertDialog(const QString& title, const QString& message,
                              std::function<void()> yesAction);
    void showLockAlert(std::function<void()> unlockAction);
    Q_INVOKABLE void showProgressing();
    Q_INVOKABLE void closeProgressing();
    // The host reports how a dialog ended; the action of an accepted one runs after it closed.
    Q_INVOKABLE void resolveRequest(int requestId, bool accepted);

    RequestOptions requestOptions() const { return {}; }
    Q_INVOKABLE QString getTimeFormat() const;
    Q_INVOKABLE QString getDateFromStamp(const QString& seconds, const QString& pattern) const;
    Q_INVOKABLE QString getTimeStrFromSeconds(qint64 seconds) const;
    static std::optional<QString> decodeBase64(const QString& text);
    Q_INVOKABLE static bool isAdult(const QString& name);

    // The subtitle preferences, all four at once, as a player reads them when it starts.
    SubtitleStyle getSubtitleStyle() const;
    Q_INVOKABLE QColor getSubtitleColor(bool background) const;
    Q_INVOKABLE double getSubtitleSize() const;
    Q_INVOKABLE bool getSubtitleEnabled() const;
    Q_INVOKABLE QString getLockCode() const;
    Q_INVOKABLE bool isPinInForce(const QString& pin) const { return pin == getLockCode(); }

    // The large-window test: the window is taller than the 720 pixels it starts with.
    Q_INVOKABLE bool isFullScreen() const { return windowHeight_ > 720; }
    Q_INVOKABLE void setWindowHeight(int height) {
        const bool wasLarge = isFullScreen();
        windowHeight_ = height;
        if (isFullScreen() != wasLarge)
            emit largeWindowChanged();
    }

signals:
    void largeWindowChanged();
    void toastRequested(const QString& message, int bottomMargin, int width);
    void yesNoRequested(int requestId, const QString& title, const QString& message);
    void lockRequested(int requestId, const QString& title);
    void progressRequested(bool visible);

private:
    int remember(std::function<void()> action);

    StorageRepository& storage_;
    QHash<int, std::function<void()>> pending_;
    int nextRequestId_ = 1;
    int windowHeight_ = 720;
};

} // namespace lumora
