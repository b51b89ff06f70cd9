#pragma once

#include <QStringList>
#include <functional>

namespace lumora::tool {

// One subcommand: its name, a one-line usage text, and the function that runs it inside a
// QCoreApplication. It returns the process exit code.
struct Command {
    QString name;
    QString usage;
    std::function<int(const QStringList& args)> run;
};

// Commands register themselves from their own files through a static CommandRegistration.
std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { commands().push_back(std::move(command)); }
};

} // namespace lumora::tool
