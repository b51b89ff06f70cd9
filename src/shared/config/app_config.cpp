/*
 * Turns the text of a "KEY=value" file into a lookup table and picks the portal address from it.
 * loadEnvFile returns an error text for a file that is absent, unreadable or blank, and otherwise
 * passes the decoded bytes to parseEnv, whose result chooseBaseUrl reads.
 */
#include "shared/config/app_config.h"

#include <QFile>

namespace lumora {

AppConfig& AppConfig::instance() {
    static AppConfig config;
    return config;
}

EnvConfig parseEnv(const QString& text) {
    EnvConfig env;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        // Only the key is trimmed and only the first "=" splits, so "A =b=c " stores "b=c " under
        // "A". A repeated key keeps its last value.
        env.values.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return env;
}

EnvLoadResult loadEnvFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {std::nullopt, QStringLiteral("configuration file %1 not found").arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("configuration file %1 cannot be read: %2")
                                  .arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return {std::nullopt, QStringLiteral("configuration file %1 is empty").arg(path)};
    return {parseEnv(QString::fromUtf8(bytes)), {}};
}

QString chooseBaseUrl(const EnvConfig& env) {
    return env.value(QStringLiteral("IS_DEV")) == QLatin1String("1")
               ? env.value(QStringLiteral("DEV_BASE_URL"))
               : env.value(QStringLiteral("PRODUCT_BASE_URL"));
}

} // namespace lumora
