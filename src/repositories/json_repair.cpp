/*
 * Walks the bytes once, tracking only whether the position is inside a string, and rewrites the
 * flaws found there. Intact stretches are not copied one by one: copiedTo marks where the uncopied
 * text starts, and each mend first flushes up to the flaw, then appends the replacement and moves
 * copiedTo past it. Bytes from 0x80 up are judged by utf8SequenceLength(), whose skip tells how
 * much one replacement covers.
 */
#include "repositories/json_repair.h"

namespace lumora::json_repair {

int utf8SequenceLength(const unsigned char* p, const unsigned char* end, int& skip) {
    skip = 1;
    const unsigned char c = *p;
    if (c < 0x80)
        return 1;
    int length = 0;
    // Range of the second byte only; some lead bytes narrow it below, and later bytes use the full
    // 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // no overlong forms
        else if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end)
            return 0;
        const unsigned char next = p[i];
        const bool ok = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!ok)
            return 0;
        // Counts the bytes accepted so far. E2 82 41 fails at the third byte with skip at 2, so E2
        // 82 becomes one mark and 41 is scanned again as a normal character.
        skip = i + 1;
    }
    return length;
}

namespace {

// The four bytes must already be checked as hex digits. Setting bit 0x20 lowers a letter, so 'F'
// gives 'f' - 'a' + 10 = 15.
int hexValue(const unsigned char* p) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = p[i];
        value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

} // namespace

std::optional<QByteArray> mendStrings(QByteArrayView json) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(json.data());
    const auto* const end = begin + json.size();
    static const char hex[] = "0123456789abcdef";
    auto isHex = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    QByteArray out;
    bool changed = false;
    // Copies are made lazily: most texts have nothing to mend.
    const unsigned char* copiedTo = begin;
    auto flush = [&](const unsigned char* upTo) {
        // The result stays null until the first flush, so text without flaws allocates nothing;
        // the 64 spare bytes cover a few longer replacements.
        if (out.isNull())
            out.reserve(json.size() + 64);
        out.append(reinterpret_cast<const char*>(copiedTo), upTo - copiedTo);
    };
    bool inString = false;
    const unsigned char* p = begin;
    while (p < end) {
        const unsigned char c = *p;
        if (!inString) {
            inString = c == '"';
            ++p;
            continue;
        }
        if (c == '"') {
            inString = false;
            ++p;
        } else if (c == '\\') {
            const bool known =
                p + 1 < end && (p[1] == '"' || p[1] == '\\' || p[1] == '/' || p[1] == 'b' ||
                                p[1] == 'f' || p[1] == 'n' || p[1] == 'r' || p[1] == 't');
            const bool unicode = p + 5 < end && p[1] == 'u' && isHex(p[2]) && isHex(p[3]) &&
                                 isHex(p[4]) && isHex(p[5]);
            const int unit = unicode ? hexValue(p + 2) : 0;
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            const bool paired = high && p + 11 < end && p[6] == '\\' && p[7] == 'u' &&
                                isHex(p[8]) && isHex(p[9]) && isHex(p[10]) && isHex(p[11]) &&
                                hexValue(p + 8) >= 0xDC00 && hexValue(p + 8) <= 0xDFFF;
            if (known) {
                p += 2;
            } else if (paired) {
                p += 12;
            } else if (unicode && (high || low)) {
                // A surrogate escape without its partner is malformed text like any other.
                flush(p);
                out.append("\\ufffd");
                changed = true;
                p += 6;
                copiedTo = p;
            } else if (unicode) {
                p += 6;
            } else {
                flush(p);
                out.append("\\\\");
                changed = true;
                copiedTo = ++p;
            }
        } else if (c < 0x20) {
            flush(p);
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
            changed = true;
            copiedTo = ++p;
        } else if (c >= 0x80) {
            int skip = 1;
            const int length = utf8SequenceLength(p, end, skip);
            if (length == 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
                // The same character escaped: one reader drops it raw, and it must stay.
                flush(p);
                out.append("\\ufeff");
                changed = true;
                p += 3;
                copiedTo = p;
            } else if (length > 0) {
                p += length;
            } else {
                flush(p);
                out.append("\xEF\xBF\xBD");
                changed = true;
                p += skip;
                copiedTo = p;
            }
        } else {
            ++p;
        }
    }
    if (!changed)
        return std::nullopt;
    // The text after the last mend is still uncopied here.
    flush(end);
    return out;
}

} // namespace lumora::json_repair
