#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumora::devserver {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    int port = 7310; // 0: any free port, announced on stdout
    QString dataDir = QStringLiteral("devserver-data");
    QString mediaDir;
    QString publicUrl; // empty: http://HOST:PORT
    int scale = 0;     // 0: the hand-made demo catalogue
    int stallMs = 8000;
    int liveBurstSeconds = 3; // live seconds a client gets at once before pacing starts
    bool logRequests = false;
    int guideMb = 0; // 0: the XMLTV guide has only the catalogue's channels
};

QString helpText();
// The options, or nothing with the reason in *error. "--help" gives nothing and an empty error.
std::optional<Options> parseOptions(const QStringList& args, QString* error);

} // namespace lumora::devserver
