#pragma once

#include <QString>
#include <functional>

namespace lumora {

// Levels by number so a logger can sit between two named ones; OFF lets no record through.
enum class LogLevel : int {
    All = 0,
    Fine = 500,
    Config = 700,
    Info = 800,
    Warning = 900,
    Severe = 1000,
    Off = 2000
};

struct LogRecord {
    LogLevel level;
    QString loggerName;
    QString time;
    QString message;
};

QString logLevelName(LogLevel level);
// "[" level "] " name " : " time " : " message
QString formatLogRecord(const LogRecord& record);

// A named logger. Its level falls back to the root's; records that pass go to the root listener.
class Logger {
public:
    explicit Logger(QString name);

    void log(LogLevel level, const QString& message) const;
    void info(const QString& message) const { log(LogLevel::Info, message); }
    void warning(const QString& message) const { log(LogLevel::Warning, message); }
    void severe(const QString& message) const { log(LogLevel::Severe, message); }
    bool isLoggable(LogLevel level) const;

    const QString& name() const { return name_; }

    static void setRootLevel(LogLevel level);
    static LogLevel rootLevel();
    static void setLevel(const QString& loggerName, LogLevel level);
    static void clearLevels();
    // One listener on the root; replaces the previous one.
    static void setRootListener(std::function<void(const LogRecord&)> listener);

private:
    QString name_;
};

} // namespace lumora
