#include "repositories/json_text.h"

#include <QStringDecoder>

namespace lumora::json_text {

namespace {

bool isJsonBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool readHex4(QStringView s, qsizetype at, char16_t& out) {
    if (at + 4 > s.size())
        return false;
    int value = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = hexValue(s[i].unicode());
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    out = char16_t(value);
    return true;
}

} // namespace

QString encodeString(QStringView text) {
    static constexpr char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out.append(QLatin1Char('"'));
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) { out.append(text.sliced(runStart, end - runStart)); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flush(i);
        runStart = i + 1;
        switch (c) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        default:
            out.append(QLatin1String("\\u00"));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    flush(text.size());
    out.append(QLatin1Char('"'));
    return out;
}

QString encodeString(QByteArrayView utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    qsizetype escapes = 0;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
            ++escapes;
    }
    // UTF-16 never needs more units than UTF-8 has bytes; an escape takes at most six.
    QString out(utf8.size() + escapes * 6 + 2, Qt::Uninitialized);
    QChar* write = out.data();
    *write++ = QLatin1Char('"');
    QStringDecoder decoder(QStringDecoder::Utf8); // drops a leading BOM, as fromUtf8 does
    qsizetype runStart = 0;
    auto put = [&write](const char* text) {
        while (*text)
            *write++ = QLatin1Char(*text++);
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        write = decoder.appendToBuffer(write, utf8.sliced(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\n':
            put("\\n");
            break;
        case '\r':
            put("\\r");
            break;
        case '\t':
            put("\\t");
            break;
        case '\b':
            put("\\b");
            break;
        case '\f':
            put("\\f");
            break;
        default: {
            const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF], 0};
            put(code);
        }
        }
    }
    write = decoder.appendToBuffer(write, utf8.sliced(runStart));
    *write++ = QLatin1Char('"');
    out.truncate(write - out.constData());
    return out;
}

std::optional<QString> decodeString(QStringView json) {
    qsizetype begin = 0;
    qsizetype end = json.size();
    while (begin < end && isJsonBlank(json[begin].unicode()))
        ++begin;
    while (end > begin && isJsonBlank(json[end - 1].unicode()))
        --end;
    if (end - begin < 2 || json[begin] != u'"' || json[end - 1] != u'"')
        return std::nullopt;
    const QStringView body = json.sliced(begin + 1, end - begin - 2);

    QString out;
    out.reserve(body.size());
    qsizetype i = 0;
    while (i < body.size()) {
        // Copy the run up to the next escape in one piece.
        qsizetype next = body.indexOf(u'\\', i);
        const qsizetype runEnd = next < 0 ? body.size() : next;
        const QStringView run = body.sliced(i, runEnd - i);
        for (QChar c : run) {
            // A bare quote would have ended the literal; raw control characters are not JSON.
            if (c.unicode() == u'"' || c.unicode() < 0x20)
                return std::nullopt;
        }
        out.append(run);
        if (next < 0)
            break;
        if (next + 1 >= body.size())
            return std::nullopt;
        const char16_t e = body[next + 1].unicode();
        i = next + 2;
        switch (e) {
        case u'"':
            out.append(QLatin1Char('"'));
            break;
        case u'\\':
            out.append(QLatin1Char('\\'));
            break;
        case u'/':
            out.append(QLatin1Char('/'));
            break;
        case u'n':
            out.append(QLatin1Char('\n'));
            break;
        case u'r':
            out.append(QLatin1Char('\r'));
            break;
        case u't':
            out.append(QLatin1Char('\t'));
            break;
        case u'b':
            out.append(QLatin1Char('\b'));
            break;
        case u'f':
            out.append(QLatin1Char('\f'));
            break;
        case u'u': {
            char16_t unit = 0;
            if (!readHex4(body, i, unit))
                return std::nullopt;
            out.append(QChar(unit));
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

} // namespace lumora::json_text
