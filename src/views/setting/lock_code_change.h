#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// How an attempt to change the parental PIN went: whether it was written, the sentence to show,
// and which of the three inputs the failed rule names (they turn red).
class LockCodeChange {
    Q_GADGET
    QML_VALUE_TYPE(lockCodeChange)
    Q_PROPERTY(bool ok MEMBER ok FINAL)
    Q_PROPERTY(QString message MEMBER message FINAL)
    Q_PROPERTY(bool currentInvalid MEMBER currentInvalid FINAL)
    Q_PROPERTY(bool newInvalid MEMBER newInvalid FINAL)
    Q_PROPERTY(bool confirmInvalid MEMBER confirmInvalid FINAL)
public:
    bool ok = false;
    QString message;
    bool currentInvalid = false;
    bool newInvalid = false;
    bool confirmInvalid = false;
};

} // namespace lumora
