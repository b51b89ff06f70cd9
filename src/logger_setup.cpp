#include "logger_setup.h"

#include "shared/utils/logger.h"

#include <cstdio>

namespace lumora {

void setupLogging() {
    Logger::setRootLevel(LogLevel::Off);
    // With everything else quiet, two things still print: a box kept aside or a write the store
    // refused (the user's data is at stake and nothing on screen says so), and each screen shown,
    // which tells how far start-up got.
    Logger::setLevel(QStringLiteral("BoxStore"), LogLevel::Warning);
    Logger::setLevel(QStringLiteral("Screens"), LogLevel::Info);
    Logger::setRootListener([](const LogRecord& record) {
        const QByteArray line = formatLogRecord(record).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
}

} // namespace lumora
