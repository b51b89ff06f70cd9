// Box file names: any two names (UTF-16 as given, unpaired surrogates included) stay inside the
// directory, are never "." or "..", fit a file system's name limit, and never share a file.
#include "fuzz_check.h"
#include "platform/box_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is two names of 16-bit units, split at the first 0xFFFF unit.
    QString a;
    QString b;
    QString* into = &a;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if (unit == 0xFFFF && into == &a) {
            into = &b;
            continue;
        }
        into->append(QChar(unit));
    }
    const QString fileA = lumora::boxFileName(a);
    const QString fileB = lumora::boxFileName(b);
    for (const QString& file : {fileA, fileB}) {
        FUZZ_CHECK(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')));
        FUZZ_CHECK(file != QLatin1String(".") && file != QLatin1String(".."));
        FUZZ_CHECK(!file.startsWith(QLatin1Char('.')));
        FUZZ_CHECK(file.toUtf8().size() <= 255);
    }
    if (a != b)
        FUZZ_CHECK(fileA.toLower() != fileB.toLower());
    return 0;
}
