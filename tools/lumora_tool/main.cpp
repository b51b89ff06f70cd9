/*
 * Picks a subcommand by the first argument and passes it the rest; what the command returns
 * becomes the exit code. The list of commands is filled by static objects before main() starts, so
 * main() names none of them.
 */
#include "command.h"
#include "platform/small_object_heap.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace lumora::tool {

// The list is created on the first call, so a static registration in another file can append to it
// whatever order the files are initialized in.
std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

} // namespace lumora::tool

namespace {

void printUsage(FILE* out) {
    std::fputs("usage: lumora-tool COMMAND [ARGS]\n\ncommands:\n", out);
    // This is a copy, so sorting leaves the registered order alone.
    auto list = lumora::tool::commands();
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (const auto& c : list)
        std::fprintf(out, "  %s\n", qPrintable(c.usage));
}

} // namespace

int main(int argc, char** argv) {
    lumora::configureSmallObjectHeap();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora-tool"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        // Asking for help is a success on stdout with code 0; giving no command is a usage error
        // on stderr with code 2.
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : lumora::tool::commands()) {
        if (c.name == name)
            return c.run(args);
    }
    std::fprintf(stderr, "lumora-tool: unknown command '%s'\n", qPrintable(name));
    printUsage(stderr);
    return 2;
}
