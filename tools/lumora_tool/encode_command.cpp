// lumora-tool encode TEXT / decode TEXT: the scrambled form of portal messages, both ways.
// TEXT "-" reads standard input.

#include "command.h"
#include "repositories/data_encode_repository.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

using lumora::DataEncodeError;
using lumora::DataEncodeRepository;

// Standard input is trimmed so that the line break a shell pipe adds does not become part of the
// message; text given as an argument is left as it is. If standard input cannot be opened the
// result is a null string.
QString argumentText(const QString& arg) {
    if (arg != QLatin1String("-"))
        return arg;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).trimmed();
}

// Input that could not be read arrives here as an empty string and ends at the length check,
// before customEncode() is called. The check measures the Base64 of the UTF-8 bytes, so accented
// letters count for more than one.
int runEncode(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: lumora-tool encode TEXT|-\n", stderr);
        return 2;
    }
    const QString text = argumentText(args.first());
    // The split point can be as far as 43 characters into the Base64 text.
    if (text.toUtf8().toBase64().size() < 44) {
        std::fputs("lumora-tool encode: text too short to scramble (needs at least 32 bytes)\n",
                   stderr);
        return 1;
    }
    std::printf("%s\n", qPrintable(DataEncodeRepository().customEncode(text)));
    return 0;
}

// Exit code 1 covers two different outcomes: a DataEncodeError, whose text is printed, and an
// empty result, which has its own message. A decoded JSON null is neither and is printed as a
// value.
int runDecode(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: lumora-tool decode TEXT|-\n", stderr);
        return 2;
    }
    try {
        const auto value = DataEncodeRepository().customDecode(argumentText(args.first()));
        if (!value) {
            std::fputs("lumora-tool decode: the markers leave an empty part; nothing to decode\n",
                       stderr);
            return 1;
        }
        // QJsonDocument takes only an object or an array at its top level, so other values need
        // the branch below. Indented output already ends in a line break, which is why this format
        // string has none.
        if (value->isObject() || value->isArray()) {
            const QJsonDocument doc = value->isObject() ? QJsonDocument(value->toObject())
                                                        : QJsonDocument(value->toArray());
            std::printf("%s", doc.toJson(QJsonDocument::Indented).constData());
        } else {
            // A bare value: print it as JSON, without the list written around it.
            const QByteArray wrapped =
                QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact);
            // Cuts off the first and last character, the brackets: 5 is wrapped as [5], three
            // characters, and mid(1, 1) gives 5 back. A string keeps its quotes.
            std::printf("%s\n", wrapped.mid(1, wrapped.size() - 2).constData());
        }
        return 0;
    } catch (const DataEncodeError& e) {
        std::fprintf(stderr, "lumora-tool decode: %s\n", e.what());
        return 1;
    }
}

const lumora::tool::CommandRegistration encodeRegistration({
    QStringLiteral("encode"),
    QStringLiteral("encode TEXT|-         scramble a text (normally JSON) as the portal expects"),
    runEncode,
});
const lumora::tool::CommandRegistration decodeRegistration({
    QStringLiteral("decode"),
    QStringLiteral("decode TEXT|-         unscramble a portal message and print its JSON"),
    runDecode,
});

} // namespace
