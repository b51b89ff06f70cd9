#include "repositories/xmltv_programme_filter.h"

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

} // namespace

XmltvProgrammeFilter::XmltvProgrammeFilter(QIODevice& source,
                                           std::function<bool(QByteArrayView)> keep,
                                           qint64 chunkBytes)
    : source_(source), keep_(std::move(keep)), chunkBytes_(std::max<qint64>(1, chunkBytes)) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void XmltvProgrammeFilter::emitUpTo(qsizetype end) {
    if (!skipping_ && end > from_)
        out_.append(pending_.constData() + from_, end - from_);
    from_ = end;
}

bool XmltvProgrammeFilter::scan() {
    const QByteArrayView text(pending_);
    while (true) {
        // memchr must not see the null data of an empty buffer.
        if (at_ >= text.size()) {
            at_ = text.size();
            return false;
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
        if (rest.startsWith("<!--") || rest.startsWith("<![CDATA[")) {
            const bool comment = rest[1] == '-';
            const qsizetype close = text.indexOf(comment ? "-->" : "]]>", open + 4);
            if (close < 0) {
                at_ = open;
                return false;
            }
            at_ = close + 3;
            continue;
        }
        if (skipping_) {
            if (rest.startsWith("</programme") && (rest[11] == '>' || isSpace(rest[11]))) {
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
        if (!rest.startsWith("<programme") ||
            !(isSpace(rest[10]) || rest[10] == '>' || rest[10] == '/')) {
            at_ = open + 1;
            continue;
        }
        // A programme is judged only once the reader has everything before it: the channel
        // elements before it decide which channels are kept.
        if (from_ < open) {
            at_ = open;
            return false;
        }
        // The end of the start tag: the first '>' outside quotes.
        qsizetype close = -1;
        char quote = 0;
        for (qsizetype i = open + 10; i < text.size(); ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                close = i;
                break;
            }
        }
        if (close < 0) {
            at_ = open;
            return false;
        }
        const QByteArrayView tag = text.sliced(open, close + 1 - open);
        const QByteArrayView channel = channelAttribute(tag);
        const bool judgeable = !channel.isEmpty() && !channel.contains('&') &&
                               !channel.contains('\n') && !channel.contains('\t') &&
                               !channel.contains('\r');
        if (!judgeable || keep_(channel)) {
            at_ = close + 1;
            continue;
        }
        emitUpTo(open);
        ++skipped_;
        from_ = close + 1;
        at_ = close + 1;
        skipping_ = !tag.endsWith("/>");
    }
}

qint64 XmltvProgrammeFilter::readData(char* data, qint64 maxSize) {
    while (outAt_ == out_.size() && !finished_) {
        out_.clear();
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
