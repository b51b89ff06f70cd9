/*
 * Tests a programme against the clock; an absent time was stored as "null", fails to parse and
 * gives false.
 */
#include "models/program_on_air.h"

namespace lumora {

bool isOnAir(const ProgramModel& program, qint64 nowSeconds) {
    bool startOk = false;
    bool stopOk = false;
    const qint64 start = program.start.toLongLong(&startOk);
    const qint64 stop = program.stop.toLongLong(&stopOk);
    return startOk && stopOk && start <= nowSeconds && nowSeconds < stop;
}

} // namespace lumora
