#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace lumora {

// The configuration singleton: no fields of its own, a second construction gives the same one.
class AppConfig {
public:
    static AppConfig& instance();
    // Asynchronous initialisation that has nothing to do; kept so readiness can be awaited.
    void initialise() {}

private:
    AppConfig() = default;
};

// The shipped ".env": one "KEY=value" per line.
struct EnvConfig {
    QHash<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
};

struct EnvLoadResult {
    std::optional<EnvConfig> config;
    QString error; // set when config is empty
};

EnvConfig parseEnv(const QString& text);
// Reads the file (a resource path or a plain one). Missing and empty files are errors.
EnvLoadResult loadEnvFile(const QString& path);
// "IS_DEV" exactly "1" selects the development portal; anything else the production one.
QString chooseBaseUrl(const EnvConfig& env);

} // namespace lumora
