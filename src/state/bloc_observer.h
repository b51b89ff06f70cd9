#pragma once

#include <QString>

namespace lumora {

// Told about every event added to any state holder. Installed once, before the first holder
// is constructed.
class BlocObserver {
public:
    virtual ~BlocObserver() = default;
    virtual void onEvent(const QString& blocName, const QString& eventText) = 0;

    static void install(BlocObserver* observer);
    static BlocObserver* installed();
};

} // namespace lumora
