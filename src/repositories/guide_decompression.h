#pragma once

#include <QIODevice>
#include <memory>

namespace lumora {

// What a guide file is packed with, told by its first bytes: servers name .gz files .xml and
// send .xz as application/octet-stream, so neither the address nor the content type can say.
enum class GuidePacking { plain, gzip, xz };
GuidePacking guidePackingOf(const QByteArray& firstBytes);

// Reads a guide file unpacked, whatever its packing, without holding more than a buffer of it.
// Past `maxBytes` of unpacked text the device ends with an error (a guide may be 1 GB unpacked
// and a hostile one endless); errorString() says why it ended early.
class GuideUnpacker : public QIODevice {
public:
    GuideUnpacker(QIODevice& source, qint64 maxBytes);
    ~GuideUnpacker() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    GuidePacking packing() const { return packing_; }
    // True when the source ended in the middle of a packed stream or the stream was corrupt.
    bool failed() const { return failed_; }
    qint64 unpackedBytes() const { return produced_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Codec;
    bool fillInput();
    void fail(const QString& why);

    QIODevice& source_;
    qint64 maxBytes_;
    GuidePacking packing_ = GuidePacking::plain;
    std::unique_ptr<Codec> codec_;
    QByteArray input_;
    qsizetype inputAt_ = 0;
    bool sourceDone_ = false;
    bool streamDone_ = false;
    bool failed_ = false;
    qint64 produced_ = 0;
};

} // namespace lumora
