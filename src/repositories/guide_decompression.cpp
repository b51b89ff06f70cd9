/*
 * Turns a plain, gzip or xz source into one sequential stream of unpacked bytes. The constructor
 * looks at the first bytes to choose a decoder; each read then tops up a small input buffer,
 * decodes straight into the caller's memory and counts the output against the limit. Two flags
 * carry the outcome: a proper end sets only streamDone_, a failure sets both, and later reads
 * return 0 or -1 accordingly.
 */
#include "repositories/guide_decompression.h"

#include <cstring>
#include <lzma.h>
#include <zlib.h>

namespace lumora {

namespace {
constexpr qint64 kInputChunk = qint64(256) << 10;
}

GuidePacking guidePackingOf(const QByteArray& firstBytes) {
    if (firstBytes.startsWith("\x1f\x8b"))
        return GuidePacking::gzip;
    // The explicit length is needed because the signature ends in a zero byte, and the literal is
    // split so that the 7 is not read as part of the hex escape.
    if (firstBytes.startsWith(QByteArray("\xfd"
                                         "7zXZ\0",
                                         6)))
        return GuidePacking::xz;
    return GuidePacking::plain;
}

// Remembers which decoder was started, so that the destructor ends only that one.
struct GuideUnpacker::Codec {
    z_stream z{};
    lzma_stream x = LZMA_STREAM_INIT;
    bool zOpen = false;
    bool xOpen = false;
    ~Codec() {
        if (zOpen)
            inflateEnd(&z);
        if (xOpen)
            lzma_end(&x);
    }
};

GuideUnpacker::GuideUnpacker(QIODevice& source, qint64 maxBytes)
    : source_(source), maxBytes_(maxBytes), codec_(std::make_unique<Codec>()) {
    // Peeking leaves these bytes in the source, so the decoder still sees its own header.
    packing_ = guidePackingOf(source_.peek(6));
    if (packing_ == GuidePacking::gzip) {
        // 15 + 16: gzip only, with its header and checksum checked.
        codec_->zOpen = inflateInit2(&codec_->z, 15 + 16) == Z_OK;
        if (!codec_->zOpen)
            fail(QStringLiteral("the gzip reader could not start"));
    } else if (packing_ == GuidePacking::xz) {
        // UINT64_MAX means no memory limit; with LZMA_CONCATENATED the decoder reports the end
        // only after it is given LZMA_FINISH.
        codec_->xOpen = lzma_stream_decoder(&codec_->x, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
        if (!codec_->xOpen)
            fail(QStringLiteral("the xz reader could not start"));
    }
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

GuideUnpacker::~GuideUnpacker() = default;

bool GuideUnpacker::atEnd() const {
    return streamDone_ || failed_;
}

qint64 GuideUnpacker::bytesAvailable() const {
    return QIODevice::bytesAvailable();
}

void GuideUnpacker::fail(const QString& why) {
    failed_ = true;
    streamDone_ = true;
    setErrorString(why);
}

// Reads a new chunk only when the old one is used up, so leftover input survives between reads.
bool GuideUnpacker::fillInput() {
    if (inputAt_ < input_.size())
        return true;
    if (sourceDone_)
        return false;
    input_ = source_.read(kInputChunk);
    inputAt_ = 0;
    if (input_.isEmpty()) {
        sourceDone_ = true;
        return false;
    }
    return true;
}

qint64 GuideUnpacker::readData(char* data, qint64 maxSize) {
    if (streamDone_ || maxSize <= 0)
        return failed_ ? -1 : 0;
    qint64 n = 0;
    // A decoder may take input without giving output, for instance while reading a header; looping
    // avoids returning 0, which would look like the end.
    while (n == 0 && !streamDone_) {
        const bool haveInput = fillInput();
        const qsizetype available = input_.size() - inputAt_;
        if (packing_ == GuidePacking::plain) {
            if (!haveInput) {
                streamDone_ = true;
                break;
            }
            n = std::min<qint64>(maxSize, available);
            std::memcpy(data, input_.constData() + inputAt_, size_t(n));
            inputAt_ += n;
        } else if (packing_ == GuidePacking::gzip) {
            z_stream& z = codec_->z;
            if (!haveInput) {
                // The source ended inside a gzip member.
                fail(QStringLiteral("the gzip file ends early"));
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(input_.data() + inputAt_);
            z.avail_in = uInt(std::min<qsizetype>(available, 1 << 30));
            z.next_out = reinterpret_cast<Bytef*>(data);
            z.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
            const int rc = inflate(&z, Z_NO_FLUSH);
            inputAt_ += available - qsizetype(z.avail_in);
            n = reinterpret_cast<char*>(z.next_out) - data;
            if (rc == Z_STREAM_END) {
                // Another member may follow (gzip files may be concatenated).
                if (fillInput())
                    inflateReset(&z);
                else
                    streamDone_ = true;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                fail(QStringLiteral("the gzip file is damaged"));
                break;
            }
        } else {
            lzma_stream& x = codec_->x;
            x.next_in = reinterpret_cast<const uint8_t*>(input_.constData() + inputAt_);
            x.avail_in = size_t(haveInput ? available : 0);
            x.next_out = reinterpret_cast<uint8_t*>(data);
            x.avail_out = size_t(maxSize);
            // Once the source is empty, LZMA_FINISH makes the decoder either confirm a complete
            // stream or report an early end.
            const lzma_ret rc = lzma_code(&x, haveInput ? LZMA_RUN : LZMA_FINISH);
            inputAt_ += (haveInput ? available : 0) - qsizetype(x.avail_in);
            n = reinterpret_cast<char*>(x.next_out) - data;
            if (rc == LZMA_STREAM_END) {
                streamDone_ = true;
            } else if (rc != LZMA_OK) {
                fail(rc == LZMA_BUF_ERROR ? QStringLiteral("the xz file ends early")
                                          : QStringLiteral("the xz file is damaged"));
                break;
            } else if (!haveInput && n == 0) {
                fail(QStringLiteral("the xz file ends early"));
                break;
            }
        }
    }
    produced_ += n;
    // The check follows decoding, so the piece that crosses the limit is dropped whole. With a
    // limit of 2 << 30 the message says 2048 MB.
    if (produced_ > maxBytes_) {
        fail(QStringLiteral("the guide is larger than %1 MB unpacked; stopped reading")
                 .arg(maxBytes_ >> 20));
        return -1;
    }
    // Bytes decoded before a failure are still delivered; the next call then returns -1 at the
    // top.
    if (n == 0 && failed_)
        return -1;
    return n;
}

} // namespace lumora
