#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace lumora {

// Reads the machine's GUID; empty when the machine has none.
using MachineGuidReader = std::function<QString()>;

// The machine GUID as the platform keeps it: on Windows the "MachineId" text under
// HKLM\SOFTWARE\Microsoft\SQMClient (braces included), elsewhere the 128-bit machine id of
// /etc/machine-id (or D-Bus's copy) written as an upper-case GUID.
QString platformMachineGuid();
// The GUID form of a machine-id file's contents: 32 hex digits, surrounding white space
// allowed. Empty for anything else.
QString guidFromMachineId(QByteArrayView fileContents);
// Reads a machine-id file; empty when it is missing or malformed.
QString machineGuidFromFile(const QString& path);

} // namespace lumora
