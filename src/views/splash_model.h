#pragma once

#include "repositories/playlist_repository.h"
#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

// The splash screen's flow: device identity, then portal authentication, which goes on into the
// first playlist selection. When start-up cannot go on it says why, where it tried, and offers
// Retry; nothing retries by itself.
class SplashModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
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

    Phase phase() const { return phase_; }
    // The kind of the problem in words tests and logs read: "unreachable", "httpError", …
    QString problemKind() const;
    QString message() const { return problem_ ? problem_->message : QString(); }
    QString portalAddress() const { return problem_ ? problem_->portalAddress : QString(); }
    QString portalWebAddress() const { return problem_ ? problem_->portalWebAddress : QString(); }
    QString macAddress() const;
    QString deviceKey() const;

    // Runs the sequence again unless it is running already.
    Q_INVOKABLE void retry();

signals:
    void changed();

protected:
    // Runs the sequence.
    void started() override;

private:
    QCoro::Task<> run();
    void onProblem(const StartupProblem& problem);

    Phase phase_ = Idle;
    std::optional<StartupProblem> problem_;
};

} // namespace lumora
