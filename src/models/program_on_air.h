#pragma once

#include "models/program_model.h"

#include <QtGlobal>

namespace lumora {

// On air: start <= now < stop, in whole seconds since the epoch, whatever the calendar date (a
// programme running across midnight stays on air). False when start or stop is not a number.
bool isOnAir(const ProgramModel& program, qint64 nowSeconds);

} // namespace lumora
