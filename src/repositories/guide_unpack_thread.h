#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lumora {

// Unpacks a guide file on a thread of its own and hands the text over in blocks, so unpacking
// and reading the XML run side by side on two cores. At most a few blocks wait between them.
class GuideUnpackThread : public QIODevice {
public:
    GuideUnpackThread(QString path, qint64 maxUnpackedBytes);
    ~GuideUnpackThread() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    // After the end: whether unpacking stopped early, and why (empty when it did not).
    QString failure() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void unpack(QString path, qint64 maxUnpackedBytes);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> blocks_;
    bool done_ = false;
    bool stop_ = false;
    QString failure_;
    QByteArray current_;
    qsizetype currentAt_ = 0;
    std::thread worker_;
};

} // namespace lumora
