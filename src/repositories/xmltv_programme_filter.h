#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <functional>

namespace lumora {

// Passes a guide's bytes through, leaving out the programme elements of channels the playlist
// does not have, before the XML reader sees them: a guide often has twice the channels a
// playlist has, and reading a programme costs far more than finding where it ends. It looks at
// the raw start tag only; a programme it cannot judge from the raw bytes (no channel attribute,
// one with entities or line breaks in it) is passed on for the reader to judge. Inside a kept
// programme it leaves out, the same way, the children the reader skips (credits, categories,
// ratings and the like), the blanks between children and the plain attributes of the texts
// ("lang"); a child whose tags it cannot pair, or an attribute it cannot tell is plain, is
// passed on whole. Comments and CDATA sections are stepped over whole, so a tag-like text inside
// them is no tag.
class XmltvProgrammeFilter : public QIODevice {
public:
    // `keep` is asked with the raw channel attribute of each programme. Before a programme that
    // follows a channel element is judged, everything before it has been read from this device;
    // when the reader runs on another thread, `readerHasAll` is called then and returns once the
    // reader has read all of that too.
    XmltvProgrammeFilter(QIODevice& source, std::function<bool(QByteArrayView channel)> keep,
                         qint64 chunkBytes = qint64(256) << 10,
                         std::function<void()> readerHasAll = {});

    bool isSequential() const override { return true; }
    bool atEnd() const override { return finished_ && out_.size() == outAt_; }
    qint64 skippedProgrammes() const { return skipped_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Scans what has arrived, stopping before a programme until the reader has everything before
    // it when a channel element came since the last such stop (the channel elements before a
    // programme decide which channels are kept); false when it stopped or needs more bytes.
    bool scan();
    // One step among the children of a kept programme, at at_; false when it needs more bytes.
    bool scanKeptChild(QByteArrayView text);
    bool keeps(QByteArrayView channel);
    void emitUpTo(qsizetype end);
    void dropUpTo(qsizetype end);

    QIODevice& source_;
    std::function<bool(QByteArrayView)> keep_;
    std::function<void()> readerHasAll_;
    qint64 chunkBytes_;
    QByteArray pending_;       // bytes read from the source and not yet decided
    qsizetype at_ = 0;         // scan position in pending_
    qsizetype from_ = 0;       // start of the bytes of pending_ not yet emitted or dropped
    bool skipping_ = false;    // inside a programme left out
    bool inKept_ = false;      // among the children of a kept programme
    bool channelSeen_ = false; // a channel element since the reader last had everything
    QByteArray lastChannel_;   // the last channel judged, and whether it was kept
    bool lastKept_ = false;
    bool sourceDone_ = false;
    bool finished_ = false;
    QByteArray out_;
    qsizetype outAt_ = 0;
    qint64 skipped_ = 0;
};

} // namespace lumora
