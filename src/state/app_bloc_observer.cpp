/*
 * Keeps a plain pointer to the one installed observer, without owning it, and supplies an observer
 * that logs each event's text at info level.
 */
#include "state/app_bloc_observer.h"

namespace lumora {
namespace {
BlocObserver* g_observer = nullptr;
}

void BlocObserver::install(BlocObserver* observer) {
    g_observer = observer;
}
BlocObserver* BlocObserver::installed() {
    return g_observer;
}

AppBlocObserver::AppBlocObserver() : logger_(QStringLiteral("AppBlocObserver")) {}

void AppBlocObserver::onEvent(const QString& blocName, const QString& eventText) {
    logger_.info(eventText);
}

} // namespace lumora
