/*
 * Turns the command line into options and hands them to runServer, whose result becomes the exit
 * code; a rejected option ends the program with code 2.
 */
#include "dev_server.h"
#include "options.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace lumora::devserver;
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    QString error;
    auto options = parseOptions(args, &error);
    if (!options) {
        // parseOptions leaves the error empty for a help request.
        if (error.isEmpty()) {
            std::fputs(helpText().toUtf8().constData(), stdout);
            return 0;
        }
        std::fprintf(stderr, "lumora-devserver: %s\n(try --help)\n", error.toUtf8().constData());
        return 2;
    }
    if (options->mediaDir.isEmpty()) {
        options->mediaDir = QStringLiteral(LUMORA_DEVSERVER_DEFAULT_MEDIA);
    }
    return runServer(*options);
}
