#include "views/mpris/mpris_root_adaptor.h"

#include <QTimer>

namespace lumora {

MprisRootAdaptor::MprisRootAdaptor(QObject* object, std::function<void()> raise,
                                   std::function<void()> quit)
    : QDBusAbstractAdaptor(object), raise_(std::move(raise)), quit_(std::move(quit)) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Lumora");
}

QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral(LUMORA_APP_ID);
}

void MprisRootAdaptor::Raise() {
    if (raise_)
        raise_();
}

void MprisRootAdaptor::Quit() {
    // After the reply has gone out, so the caller is not left waiting on a program that ended.
    if (quit_)
        QTimer::singleShot(0, parent(), quit_);
}

} // namespace lumora
