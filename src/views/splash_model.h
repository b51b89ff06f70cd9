#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

class MyApp;

// The splash screen's flow: device identity, then portal authentication, which goes on into the
// first playlist selection. When start-up cannot go on it says why, where it tried, and offers
// Retry; nothing retries by itself.
class SplashModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString problemKind READ problemKind NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString portalAddress READ portalAddress NOTIFY changed)
    Q_PROPERTY(QString portalWebAddress READ portalWebAddress NOTIFY changed)
    Q_PROPERTY(QString macAddress READ macAddress NOTIFY changed)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY changed)
public:
    enum Phase { Idle, Working, Failed, NoPlaylists };
    Q_ENUM(Phase)

    explicit SplashModel(QObject* parent = nullptr);
    ~SplashModel() override;

    QObject* app() const;
    void setApp(QObject* app);
    Phase phase() const { return phase_; }
    QString problemKind() const { return problem_.value(QStringLiteral("kind")).toString(); }
    QString message() const { return problem_.value(QStringLiteral("message")).toString(); }
    QString portalAddress() const {
        return problem_.value(QStringLiteral("portalAddress")).toString();
    }
    QString portalWebAddress() const {
        return problem_.value(QStringLiteral("portalWebAddress")).toString();
    }
    QString macAddress() const;
    QString deviceKey() const;

    // Runs the sequence unless it is running already.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry() { start(); }

signals:
    void appChanged();
    void changed();

private:
    QCoro::Task<> run();
    void onProblem(const QVariantMap& problem);

    QPointer<MyApp> app_;
    Phase phase_ = Idle;
    QVariantMap problem_;
};

} // namespace lumora
