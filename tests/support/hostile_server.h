#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora::test {

// A loopback HTTP server that misbehaves the way the stand-in server cannot: endless bodies and
// bodies dripped one byte at a time. Plain sockets on a thread of its own, so it keeps serving
// while the test waits on a child process or a blocking call.
//   /endless.json   a JSON list that never ends
//   /endless.m3u    a playlist that never ends
//   /drip?ms=N      a 1000-byte JSON answer, one byte every N ms
//   /body           the bytes given to setBody(), with setBody()'s content type
//   /endless.jpg    a picture that never ends (a JPEG start, then filler bytes)
//   /huge.jpg       a picture announced as 100 MB, sent at full speed
//   /hold           no answer at all, until the client goes (up to 30 s)
// Each client is served on a thread of its own, so many pictures can be asked for at once;
// clients() is how many are being served, peakClients() the most at the same time.
class HostileServer {
public:
    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    void setBody(QByteArray body, QByteArray contentType);
    int clients() const { return servingClients_; }
    int peakClients() const { return peakClients_; }
    int requests() const { return requests_; }

private:
    void run();
    void serve(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    // The test sets the body while the server thread may be serving; the socket orders the two
    // in practice, but not in the memory model.
    std::mutex bodyLock_;
    QByteArray body_;
    QByteArray contentType_;
    std::thread thread_;
    std::mutex clientsLock_;
    std::vector<std::thread> clients_;
    std::atomic<int> servingClients_{0};
    std::atomic<int> peakClients_{0};
    std::atomic<int> requests_{0};
};

} // namespace lumora::test
