#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace lumora::test {

// A loopback HTTP server that misbehaves the way the stand-in server cannot: endless bodies and
// bodies dripped one byte at a time. Plain sockets on a thread of its own, so it keeps serving
// while the test waits on a child process or a blocking call.
//   /endless.json   a JSON list that never ends
//   /endless.m3u    a playlist that never ends
//   /drip?ms=N      a 1000-byte JSON answer, one byte every N ms
//   /body           the bytes given to setBody(), with setBody()'s content type
class HostileServer {
public:
    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    void setBody(QByteArray body, QByteArray contentType);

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
};

} // namespace lumora::test
