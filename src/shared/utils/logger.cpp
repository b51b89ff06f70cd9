/*
 * Filters log records by level and passes them to a single listener. All loggers share one
 * mutex-guarded state holding the root level, the per-name levels and the listener, so Logger
 * objects carry only a name. Nothing is logged until a level is set, because the root starts at
 * Off, and nothing is delivered without a listener.
 */
#include "shared/utils/logger.h"

#include <QDateTime>
#include <QHash>
#include <mutex>

namespace lumora {
namespace {

struct LoggingState {
    std::mutex mutex;
    LogLevel root = LogLevel::Off;
    QHash<QString, LogLevel> levels;
    std::function<void(const LogRecord&)> listener;
};

LoggingState& state() {
    static LoggingState s;
    return s;
}

} // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::All:
        return QStringLiteral("ALL");
    case LogLevel::Fine:
        return QStringLiteral("FINE");
    case LogLevel::Config:
        return QStringLiteral("CONFIG");
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warning:
        return QStringLiteral("WARNING");
    case LogLevel::Severe:
        return QStringLiteral("SEVERE");
    case LogLevel::Off:
        return QStringLiteral("OFF");
    }
    // Reached by levels between the named ones: 850 gives "850".
    return QString::number(static_cast<int>(level));
}

QString formatLogRecord(const LogRecord& r) {
    return QStringLiteral("[") + logLevelName(r.level) + QStringLiteral("] ") + r.loggerName +
           QStringLiteral(" : ") + r.time + QStringLiteral(" : ") + r.message;
}

Logger::Logger(QString name) : name_(std::move(name)) {}

bool Logger::isLoggable(LogLevel level) const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A level set for exactly this name wins; dots in names imply no hierarchy.
    const LogLevel threshold = s.levels.value(name_, s.root);
    // Off needs its own test, as 2000 >= 2000 would otherwise let an Off record through an Off
    // threshold. With a threshold of 850, Info (800) is dropped and Warning (900) passes.
    return level != LogLevel::Off && static_cast<int>(level) >= static_cast<int>(threshold);
}

void Logger::log(LogLevel level, const QString& message) const {
    if (!isLoggable(level))
        return; // no record is created at all
    // Copied under the lock but called after it is released, so a listener may itself log or
    // change levels without deadlocking on the non-recursive mutex.
    std::function<void(const LogRecord&)> listener;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        listener = s.listener;
    }
    if (listener)
        listener(LogRecord{level, name_, QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                           message});
}

void Logger::setRootLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.root = level;
}

LogLevel Logger::rootLevel() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
}

void Logger::setLevel(const QString& loggerName, LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.levels.insert(loggerName, level);
}

void Logger::clearLevels() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.levels.clear();
}

void Logger::setRootListener(std::function<void(const LogRecord&)> listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

} // namespace lumora
