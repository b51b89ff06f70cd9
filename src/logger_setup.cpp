#include "logger_setup.h"

#include "shared/utils/logger.h"

#include <cstdio>

namespace lumora {

void setupLogging() {
    Logger::setRootLevel(LogLevel::Off);
    Logger::setRootListener([](const LogRecord& record) {
        const QByteArray line = formatLogRecord(record).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
}

} // namespace lumora
