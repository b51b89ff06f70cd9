#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace lumora {

// Decides on the unpacking thread which programmes are handed over (an XmltvProgrammeFilter
// runs there): `keeps` is asked with a programme's raw channel attribute; `readerHasAll` is
// called there when the reader has read everything handed over and waits for more (it may then
// look at what the reader has read, the channels).
struct GuideProgrammeJudge {
    std::function<bool(QByteArrayView channel)> keeps;
    std::function<void()> readerHasAll;
};

// Unpacks a guide file on a thread of its own and hands the text over in blocks, so unpacking
// and reading the XML run side by side on two cores; with a judge, the programmes of other
// channels are left out on that thread too. At most a few blocks wait between them.
class GuideUnpackThread : public QIODevice {
public:
    GuideUnpackThread(QString path, qint64 maxUnpackedBytes,
                      std::optional<GuideProgrammeJudge> judge = {});
    ~GuideUnpackThread() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    // After the end: whether unpacking stopped early, and why (empty when it did not).
    QString failure() const;
    // The programmes the judge left out before the text read so far.
    qint64 skippedProgrammes() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Block {
        QByteArray bytes;
        qint64 skippedBefore; // programmes left out up to its end
    };
    void unpack(QString path, qint64 maxUnpackedBytes);
    void waitForReader();

    std::optional<GuideProgrammeJudge> judge_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    bool done_ = false;
    bool stop_ = false;
    bool readerWaiting_ = false; // the reader has read every block and waits for the next
    QString failure_;
    QByteArray current_;
    qsizetype currentAt_ = 0;
    qint64 skipped_ = 0;
    std::thread worker_;
};

} // namespace lumora
