#include "repositories/json_text.h"

#include "shared/utils/prefault.h"
#include "shared/utils/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace lumora::json_text {

namespace {

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool readHex4(const char* data, qsizetype size, qsizetype at, char32_t& out) {
    if (at + 4 > size)
        return false;
    char32_t value = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = hexValue(data[i]);
        if (digit < 0)
            return false;
        value = value * 16 + char32_t(digit);
    }
    out = value;
    return true;
}

char* putUtf8(char* write, char32_t c) {
    if (c < 0x80) {
        *write++ = char(c);
    } else if (c < 0x800) {
        *write++ = char(0xC0 | (c >> 6));
        *write++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *write++ = char(0xE0 | (c >> 12));
        *write++ = char(0x80 | ((c >> 6) & 0x3F));
        *write++ = char(0x80 | (c & 0x3F));
    } else {
        *write++ = char(0xF0 | (c >> 18));
        *write++ = char(0x80 | ((c >> 12) & 0x3F));
        *write++ = char(0x80 | ((c >> 6) & 0x3F));
        *write++ = char(0x80 | (c & 0x3F));
    }
    return write;
}

bool isSpecial(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// The first byte at or after `from` that a JSON string literal must escape, or `size`. Tests
// eight bytes at a time: playlists are long runs of plain text.
qsizetype nextSpecial(const char* data, qsizetype size, qsizetype from) {
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    // Exact "some byte is below n" for n <= 128.
    auto hasLess = [](quint64 x, quint64 n) { return (x - ones * n) & ~x & highs; };
    qsizetype i = from;
    for (; i + 8 <= size; i += 8) {
        quint64 v;
        std::memcpy(&v, data + i, 8);
        if (hasLess(v, 0x20) | hasLess(v ^ (ones * '"'), 1) | hasLess(v ^ (ones * '\\'), 1))
            break;
    }
    for (; i < size; ++i) {
        if (isSpecial(static_cast<unsigned char>(data[i])))
            return i;
    }
    return size;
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

QByteArray encodeString(QByteArrayView utf8) {
    // Kept identical to encoding the decoded text: a leading BOM goes, and malformed sequences
    // become U+FFFD, so the stored copy is always valid JSON text.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    if (!utf8.isValidUtf8())
        return encodeString(textFromUtf8(utf8)).toUtf8(); // one mark only was dropped

    static constexpr char hex[] = "0123456789abcdef";
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    // Playlists need a few percent more for their escapes (6.4 % with quoted tvg attributes on
    // every entry); the buffer grows if that is short, and growing a 100+ MB buffer copies it.
    QByteArray out(size + size / 8 + 64, Qt::Uninitialized);
    prefaultForWriting(out.data(), out.size());
    qsizetype used = 0;
    auto put = [&out, &used](const char* bytes, qsizetype count) {
        if (count == 0) // an empty input's data() is null, which memcpy must not get
            return;
        if (used + count > out.size()) {
            out.resize(std::max(used + count, out.size() + out.size() / 4));
            prefaultForWriting(out.data() + used, out.size() - used);
        }
        std::memcpy(out.data() + used, bytes, size_t(count));
        used += count;
    };
    put("\"", 1);
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (true) {
        i = nextSpecial(data, size, i);
        put(data + runStart, i - runStart);
        if (i == size)
            break;
        const unsigned char c = static_cast<unsigned char>(data[i]);
        runStart = ++i;
        switch (c) {
        case '"':
            put("\\\"", 2);
            break;
        case '\\':
            put("\\\\", 2);
            break;
        case '\n':
            put("\\n", 2);
            break;
        case '\r':
            put("\\r", 2);
            break;
        case '\t':
            put("\\t", 2);
            break;
        case '\b':
            put("\\b", 2);
            break;
        case '\f':
            put("\\f", 2);
            break;
        default: {
            const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            put(code, sizeof code);
        }
        }
    }
    put("\"", 1);
    out.truncate(used);
    return out;
}

namespace {

// The literal's contents without its quotes, or a null view when the input is not one literal.
QByteArrayView literalOf(QByteArrayView json) {
    qsizetype begin = 0;
    qsizetype end = json.size();
    while (begin < end && isJsonBlank(json[begin]))
        ++begin;
    while (end > begin && isJsonBlank(json[end - 1]))
        --end;
    if (end - begin < 2 || json[begin] != '"' || json[end - 1] != '"')
        return {};
    return json.sliced(begin + 1, end - begin - 2);
}

// Decodes `size` bytes of a literal's contents to `out`, which may be `data` itself: decoding
// never lengthens (every escape is longer than the UTF-8 it stands for), so each write lands
// before anything still to be read. The end of what was written, or null for a broken literal.
char* decodeTo(const char* data, qsizetype size, char* out) {
    char* write = out;
    qsizetype i = 0;
    while (true) {
        // Copy the run up to the next escape in one piece.
        const qsizetype next = nextSpecial(data, size, i);
        std::memmove(write, data + i, size_t(next - i));
        write += next - i;
        if (next == size)
            break;
        // A bare quote would have ended the literal; raw control characters are not JSON.
        if (data[next] != '\\' || next + 1 >= size)
            return nullptr;
        const char e = data[next + 1];
        i = next + 2;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            *write++ = e;
            break;
        case 'n':
            *write++ = '\n';
            break;
        case 'r':
            *write++ = '\r';
            break;
        case 't':
            *write++ = '\t';
            break;
        case 'b':
            *write++ = '\b';
            break;
        case 'f':
            *write++ = '\f';
            break;
        case 'u': {
            char32_t unit = 0;
            if (!readHex4(data, size, i, unit))
                return nullptr;
            i += 4;
            char32_t low = 0;
            if (unit >= 0xD800 && unit < 0xDC00 && i + 6 <= size && data[i] == '\\' &&
                data[i + 1] == 'u' && readHex4(data, size, i + 2, low) && low >= 0xDC00 &&
                low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            } else if (unit >= 0xD800 && unit < 0xE000) {
                unit = 0xFFFD; // a lone surrogate has no UTF-8 form
            }
            write = putUtf8(write, unit);
            break;
        }
        default:
            return nullptr;
        }
    }
    return write;
}

} // namespace

std::optional<QByteArray> decodeString(QByteArrayView json) {
    const QByteArrayView literal = literalOf(json);
    if (literal.isNull())
        return std::nullopt;
    QByteArray out(literal.size(), Qt::Uninitialized);
    prefaultForWriting(out.data(), out.size());
    const char* end = decodeTo(literal.data(), literal.size(), out.data());
    if (!end)
        return std::nullopt;
    out.truncate(end - out.constData());
    return out;
}

std::optional<QByteArray> decodeStringInPlace(QByteArray json) {
    const QByteArrayView literal = literalOf(json);
    if (literal.isNull())
        return std::nullopt;
    const qsizetype offset = literal.data() - json.constData();
    char* start = json.data(); // detaches a shared input, which is then the only copy made
    const char* end = decodeTo(start + offset, literal.size(), start);
    if (!end)
        return std::nullopt;
    json.truncate(end - start);
    return json;
}

} // namespace lumora::json_text
