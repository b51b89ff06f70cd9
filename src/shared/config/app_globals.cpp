/*
 * Holds the one shared set of globals, built on first use.
 */
#include "shared/config/app_globals.h"

namespace lumora {

AppGlobals& AppGlobals::instance() {
    static AppGlobals globals;
    return globals;
}

} // namespace lumora
