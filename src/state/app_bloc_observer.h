#pragma once

#include "shared/utils/logger.h"
#include "state/bloc_observer.h"

namespace lumora {

// Logs each event's text form at INFO under "AppBlocObserver"; nothing else.
class AppBlocObserver : public BlocObserver {
public:
    AppBlocObserver();
    void onEvent(const QString& blocName, const QString& eventText) override;

private:
    Logger logger_;
};

} // namespace lumora
