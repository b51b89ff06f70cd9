#include "repositories/xmltv_programme_filter.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace lumora {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The raw value of the channel attribute of a start tag; a null view when there is none.
QByteArrayView channelAttribute(QByteArrayView tag) {
    qsizetype at = 0;
    while ((at = tag.indexOf("channel", at)) >= 0) {
        const bool ownName = at > 0 && isSpace(tag[at - 1]);
        qsizetype i = at + 7;
        at = i;
        if (!ownName)
            continue;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return {};
        const char quote = tag[i];
        const qsizetype close = tag.indexOf(quote, i + 1);
        if (close < 0)
            return {};
        const QByteArrayView value = tag.sliced(i + 1, close - i - 1);
        return value.isNull() ? QByteArrayView("", 0) : value;
    }
    return {};
}

// Literals compared inline: these run for every '<' of the guide.
template <qsizetype N> bool startsWith(QByteArrayView text, const char (&literal)[N]) {
    return text.size() >= N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}
template <qsizetype N> bool equals(QByteArrayView text, const char (&literal)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}
bool opensCommentOrCdata(QByteArrayView rest) {
    return rest.size() > 1 && rest[1] == '!' &&
           (startsWith(rest, "<!--") || startsWith(rest, "<![CDATA["));
}

// Whether the tag at the start of `rest` is `name` (a blank, '>' or '/' follows).
template <qsizetype N> bool tagNamed(QByteArrayView rest, const char (&name)[N]) {
    if (rest.size() < N || !startsWith(rest, name))
        return false;
    const char after = rest[N - 1];
    return isSpace(after) || after == '>' || after == '/';
}

// The first '>' outside quoted values from `from`; -1 when it has not arrived.
qsizetype tagEnd(QByteArrayView text, qsizetype from) {
    char quote = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The name of the tag whose name starts at `at`, up to a blank, '/' or '>'.
QByteArrayView tagName(QByteArrayView text, qsizetype at) {
    qsizetype i = at;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '/' && text[i] != '>')
        ++i;
    return text.sliced(at, i - at);
}

constexpr qsizetype kNeedMore = -1;
constexpr qsizetype kNotPlain = -2;
// A child that has not ended after this much is passed on whole rather than held back.
constexpr qsizetype kLongestChild = qsizetype(1) << 20;

// One past the end of the element whose start tag opens at `open`, stepping over comments,
// CDATA and quoted values: kNeedMore when its end has not arrived, kNotPlain when its tags do
// not pair up or it holds what this scan does not read (left to the XML reader to judge).
qsizetype elementEnd(QByteArrayView text, qsizetype open) {
    QVarLengthArray<QByteArrayView, 8> openNames;
    qsizetype at = open;
    while (true) {
        if (at - open > kLongestChild)
            return kNotPlain;
        const QByteArrayView rest = text.sliced(at);
        if (rest.size() < 9)
            return kNeedMore;
        if (opensCommentOrCdata(rest)) {
            const bool comment = rest[2] == '-';
            const qsizetype close = text.indexOf(comment ? "-->" : "]]>", at + 4);
            if (close < 0)
                return kNeedMore;
            at = close + 3;
            if (openNames.isEmpty())
                return at; // a comment or CDATA section of its own
        } else if (rest[1] == '/') {
            const qsizetype close = tagEnd(text, at + 2);
            if (close < 0)
                return kNeedMore;
            const QByteArrayView name = tagName(text, at + 2);
            if (openNames.isEmpty() || name != openNames.back())
                return kNotPlain;
            openNames.pop_back();
            if (openNames.isEmpty())
                return close + 1;
            at = close + 1;
        } else if (rest[1] == '?' || rest[1] == '!') {
            return kNotPlain;
        } else {
            const qsizetype close = tagEnd(text, at + 1);
            if (close < 0)
                return kNeedMore;
            const QByteArrayView name = tagName(text, at + 1);
            if (name.isEmpty())
                return kNotPlain;
            if (text[close - 1] != '/') {
                if (openNames.size() >= 32)
                    return kNotPlain;
                openNames.append(name);
            } else if (openNames.isEmpty()) {
                return close + 1;
            }
            at = close + 1;
        }
        if (at >= text.size())
            return kNeedMore;
        const char* lt =
            static_cast<const char*>(std::memchr(text.data() + at, '<', size_t(text.size() - at)));
        if (!lt)
            return kNeedMore;
        at = lt - text.data();
    }
}

// Whether a start tag's attributes are only distinct ASCII names with quoted ASCII values that
// hold no entity and declare no namespace: nothing the reader could find fault with or need.
bool plainAttributes(QByteArrayView attributes) {
    QVarLengthArray<QByteArrayView, 4> names;
    qsizetype i = 0;
    const qsizetype n = attributes.size();
    while (true) {
        const qsizetype blanks = i;
        while (i < n && isSpace(attributes[i]))
            ++i;
        if (i == n)
            return true;
        if (i == blanks || !(std::isalpha(uchar(attributes[i])) || attributes[i] == '_'))
            return false; // an attribute follows a blank and starts with a letter
        const qsizetype from = i;
        while (i < n && (std::isalnum(uchar(attributes[i])) || attributes[i] == '-' ||
                         attributes[i] == '_' || attributes[i] == '.'))
            ++i;
        const QByteArrayView name = attributes.sliced(from, i - from);
        if (startsWith(name, "xmlns") ||
            std::find(names.cbegin(), names.cend(), name) != names.cend())
            return false;
        names.append(name);
        while (i < n && isSpace(attributes[i]))
            ++i;
        if (i == n || attributes[i] != '=')
            return false;
        ++i;
        while (i < n && isSpace(attributes[i]))
            ++i;
        if (i == n || (attributes[i] != '"' && attributes[i] != '\''))
            return false;
        const char quote = attributes[i++];
        for (; i < n && attributes[i] != quote; ++i) {
            const uchar c = uchar(attributes[i]);
            if (c == '&' || c == '<' || c >= 0x80 || (c < 0x20 && !isSpace(char(c))))
                return false;
        }
        if (i == n)
            return false;
        ++i;
    }
}

// The children of a programme the reader keeps; the others it skips.
bool readerKeepsChild(QByteArrayView name) {
    return equals(name, "title") || equals(name, "sub-title") || equals(name, "desc") ||
           equals(name, "icon");
}

} // namespace

XmltvProgrammeFilter::XmltvProgrammeFilter(QIODevice& source,
                                           std::function<bool(QByteArrayView)> keep,
                                           qint64 chunkBytes, std::function<void()> readerHasAll)
    : source_(source), keep_(std::move(keep)), readerHasAll_(std::move(readerHasAll)),
      chunkBytes_(std::max<qint64>(1, chunkBytes)) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void XmltvProgrammeFilter::emitUpTo(qsizetype end) {
    if (!skipping_ && end > from_)
        out_.append(pending_.constData() + from_, end - from_);
    from_ = end;
}

void XmltvProgrammeFilter::dropUpTo(qsizetype end) {
    from_ = end;
}

bool XmltvProgrammeFilter::keeps(QByteArrayView channel) {
    // A guide lists a channel's programmes one after another; a channel's answer never changes.
    if (channel != QByteArrayView(lastChannel_)) {
        lastKept_ = keep_(channel);
        lastChannel_ = channel.toByteArray();
    }
    return lastKept_;
}

bool XmltvProgrammeFilter::scanKeptChild(QByteArrayView text) {
    // The text before the next tag: blanks between children go, other text stays.
    qsizetype i = at_;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == text.size())
        return false; // the blanks may go on
    if (text[i] != '<') {
        const char* lt =
            static_cast<const char*>(std::memchr(text.data() + i, '<', size_t(text.size() - i)));
        at_ = lt ? lt - text.data() : text.size();
        return lt != nullptr;
    }
    if (i > at_) {
        emitUpTo(at_);
        dropUpTo(i);
        at_ = i;
    }
    const QByteArrayView rest = text.sliced(at_);
    if (rest.size() < 12)
        return false;
    if (tagNamed(rest, "</programme")) {
        inKept_ = false;
        const qsizetype close = tagEnd(text, at_);
        if (close < 0)
            return false;
        at_ = close + 1;
        return true;
    }
    if (rest[1] == '/' || rest[1] == '?' || (rest[1] == '!' && !opensCommentOrCdata(rest))) {
        // Not a child: the rest of this programme goes to the reader as it is.
        inKept_ = false;
        return true;
    }
    const qsizetype end = elementEnd(text, at_);
    if (end == kNeedMore)
        return false;
    if (end == kNotPlain) {
        inKept_ = false;
        return true;
    }
    if (rest[1] == '!') {
        at_ = end;
        return true;
    }
    const QByteArrayView name = tagName(text, at_ + 1);
    if (!readerKeepsChild(name)) {
        emitUpTo(at_);
        dropUpTo(end);
    } else if (!equals(name, "icon")) {
        // The reader reads no attribute of a text ("lang" mostly): plain ones go too.
        const qsizetype close = tagEnd(text, at_ + 1);
        const bool empty = text[close - 1] == '/';
        const qsizetype attributesFrom = at_ + 1 + name.size();
        const QByteArrayView attributes =
            text.sliced(attributesFrom, close - (empty ? 1 : 0) - attributesFrom);
        if (!attributes.isEmpty() && plainAttributes(attributes)) {
            emitUpTo(attributesFrom);
            if (empty)
                out_.append('/');
            dropUpTo(close);
        }
    }
    at_ = end;
    return true;
}

bool XmltvProgrammeFilter::scan() {
    const QByteArrayView text(pending_);
    while (true) {
        // memchr must not see the null data of an empty buffer.
        if (at_ >= text.size()) {
            at_ = text.size();
            return false;
        }
        if (inKept_) {
            if (!scanKeptChild(text))
                return false;
            continue;
        }
        const char* lt = static_cast<const char*>(
            std::memchr(text.data() + at_, '<', size_t(text.size() - at_)));
        if (!lt) {
            at_ = text.size();
            return false;
        }
        const qsizetype open = lt - text.data();
        const QByteArrayView rest = text.sliced(open);
        // Enough bytes to tell what this '<' starts.
        if (rest.size() < 12) {
            at_ = open;
            return false;
        }
        if (opensCommentOrCdata(rest)) {
            const bool comment = rest[2] == '-';
            const qsizetype close = text.indexOf(comment ? "-->" : "]]>", open + 4);
            if (close < 0) {
                at_ = open;
                return false;
            }
            at_ = close + 3;
            continue;
        }
        if (skipping_) {
            if (tagNamed(rest, "</programme")) {
                const qsizetype close = text.indexOf('>', open);
                if (close < 0) {
                    at_ = open;
                    return false;
                }
                from_ = close + 1;
                at_ = close + 1;
                skipping_ = false;
                continue;
            }
            at_ = open + 1;
            continue;
        }
        if (tagNamed(rest, "<channel"))
            channelSeen_ = true;
        if (!tagNamed(rest, "<programme")) {
            at_ = open + 1;
            continue;
        }
        // A programme is judged only once the reader has every channel element before it: they
        // decide which channels are kept.
        if (channelSeen_) {
            if (from_ < open) {
                at_ = open;
                return false;
            }
            // Everything before it has been read from here (this is a read after the one that
            // gave the last of it).
            if (readerHasAll_)
                readerHasAll_();
            channelSeen_ = false;
        }
        const qsizetype close = tagEnd(text, open + 10);
        if (close < 0) {
            at_ = open;
            return false;
        }
        const QByteArrayView tag = text.sliced(open, close + 1 - open);
        const QByteArrayView channel = channelAttribute(tag);
        const bool judgeable = !channel.isEmpty() && !channel.contains('&') &&
                               !channel.contains('\n') && !channel.contains('\t') &&
                               !channel.contains('\r');
        if (!judgeable || keeps(channel)) {
            at_ = close + 1;
            // The children of a programme the reader judges itself all stay.
            inKept_ = judgeable && (tag[tag.size() - 2] != '/');
            continue;
        }
        emitUpTo(open);
        ++skipped_;
        from_ = close + 1;
        at_ = close + 1;
        skipping_ = (tag[tag.size() - 2] != '/');
    }
}

qint64 XmltvProgrammeFilter::readData(char* data, qint64 maxSize) {
    while (outAt_ == out_.size() && !finished_) {
        out_.resize(0); // keeps its room
        outAt_ = 0;
        scan();
        // What is decided goes out; the undecided tail waits for more bytes.
        emitUpTo(std::min(at_, pending_.size()));
        if (outAt_ < out_.size())
            break;
        if (sourceDone_) {
            // Nothing more will come: the rest is passed on as it is (or dropped inside a
            // programme being left out) for the reader to judge.
            emitUpTo(pending_.size());
            finished_ = true;
            break;
        }
        pending_.remove(0, from_);
        at_ -= from_;
        from_ = 0;
        const QByteArray more = source_.read(chunkBytes_);
        if (more.isEmpty())
            sourceDone_ = true;
        else
            pending_.append(more);
    }
    const qint64 n = std::min<qint64>(maxSize, out_.size() - outAt_);
    if (n <= 0)
        return 0;
    std::memcpy(data, out_.constData() + outAt_, size_t(n));
    outAt_ += n;
    return n;
}

} // namespace lumora
