/*
 * Answers loopback HTTP over raw sockets, so that a transfer can be endless, withheld or dripped.
 * The constructor binds a port and starts run(), which accepts clients and gives each a thread in
 * serve(), where the request path picks the behaviour. stopping_ tells all these threads to end:
 * their loops look at it between sends and short polls, and the destructor sets it before joining
 * them. The answer body is shared with the test under a mutex, the counters as atomics.
 */
#include "support/hostile_server.h"

#include <QList>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace lumora::test {

namespace {

// False once the peer has gone (it cut the transfer) or the server stops.
bool sendAll(int fd, const char* data, size_t size, const std::atomic<bool>& stopping) {
    while (size > 0) {
        if (stopping)
            return false;
        // send() may take just part of the data: if 20000 of 65536 bytes go, the loop continues
        // with the other 45536. MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would kill the test process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Returns whatever has arrived once the blank line is seen, the size limit is reached, the peer
// closes or 5 s pass in silence, so the head may be incomplete.
QByteArray readRequestHead(int fd) {
    QByteArray head;
    char buffer[1024];
    while (!head.contains("\r\n\r\n") && head.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    return head;
}

} // namespace

HostileServer::HostileServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Zeroed, so the port is 0 and the kernel picks a free one; getsockname() below reads back
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // Makes listening() false; no thread is started in this case.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the listener and the other members are ready for run() to use.
    thread_ = std::thread([this] { run(); });
}

HostileServer::~HostileServer() {
    stopping_ = true;
    // The accepting thread is joined first, so clients_ can no longer grow while it is walked
    // without its lock. The listener is closed last, when nothing polls it.
    if (thread_.joinable())
        thread_.join();
    for (std::thread& client : clients_)
        client.join();
    if (listener_ >= 0)
        ::close(listener_);
}

QString HostileServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void HostileServer::setBody(QByteArray body, QByteArray contentType) {
    // An answer already being sent is a copy, so a new body affects later requests.
    const std::lock_guard lock(bodyLock_);
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

void HostileServer::run() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // accept() alone could block for good; the 100 ms limit lets the loop notice stopping_.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        const std::lock_guard lock(clientsLock_);
        // A finished thread stays in the list until the destructor joins it.
        clients_.emplace_back([this, client] {
            const int now = ++servingClients_;
            // Raises the peak without a lock. If the exchange fails, peak is reloaded: with now 4
            // and peak 3, another thread storing 5 first makes 4 > 5 false and ends the loop.
            for (int peak = peakClients_;
                 now > peak && !peakClients_.compare_exchange_weak(peak, now);) {
            }
            serve(client);
            ::close(client);
            // Lowered after the close, so a client that sees its connection end may still be
            // counted for a moment.
            --servingClients_;
        });
    }
}

void HostileServer::serve(int client) {
    const QByteArray head = readRequestHead(client);
    // "GET /drip?ms=200 HTTP/1.1" gives the target "/drip?ms=200" and the path "/drip". A head too
    // short to split gives empty values and falls through to the 404.
    const QByteArray target = head.split(' ').value(1);
    const QByteArray path = target.split('?').value(0);
    auto header = [](const QByteArray& type, qint64 length) {
        QByteArray h = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
        // A negative length omits the header, so the body lasts until the connection closes.
        if (length >= 0)
            h += "Content-Length: " + QByteArray::number(length) + "\r\n";
        return h + "\r\n";
    };
    if (path == "/endless.json" || path == "/endless.m3u") {
        const bool json = path == "/endless.json";
        const QByteArray start = json ? header("application/json", -1) + "["
                                      : header("audio/x-mpegurl", -1) + "#EXTM3U\n";
        // 64 KB of entries per send keeps the server far faster than any reader.
        const QByteArray one = json ? R"({"stream_id":"1","name":"Endless","category_id":"1"},)"
                                    : "#EXTINF:-1 group-title=\"Endless\",Endless\n"
                                      "http://127.0.0.1/endless.ts\n";
        QByteArray chunk;
        // Whole entries are added until 64 KB is reached, so no entry is cut at a chunk's end.
        while (chunk.size() < 65536)
            chunk += one;
        if (!sendAll(client, start.constData(), size_t(start.size()), stopping_))
            return;
        while (sendAll(client, chunk.constData(), size_t(chunk.size()), stopping_)) {
        }
        return;
    }
    if (path == "/endless.jpg" || path == "/huge.jpg") {
        // requests() counts the picture paths and /body, not the others.
        ++requests_;
        const QByteArray start =
            header("image/jpeg", path == "/huge.jpg" ? 100LL * 1024 * 1024 : -1) + "\xFF\xD8\xFF";
        const QByteArray chunk(65536, '\0');
        if (!sendAll(client, start.constData(), size_t(start.size()), stopping_))
            return;
        while (sendAll(client, chunk.constData(), size_t(chunk.size()), stopping_)) {
        }
        return;
    }
    if (path == "/hold") {
        // 600 polls of 50 ms make the 30 s.
        for (int waited = 0; waited < 30000 && !stopping_; waited += 50) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return;
        }
        return;
    }
    if (path == "/drip") {
        const qsizetype at = target.indexOf("ms=");
        // The wait below goes in steps of 50 ms, so the interval is rounded up: ms=120 takes three
        // steps, about 150 ms. A missing ms means 1000.
        const int ms = at < 0 ? 1000 : target.mid(at + 3).split('&').value(0).toInt();
        // The announced length matches the 1000 single spaces sent below.
        const QByteArray start = header("application/json", 1000);
        if (!sendAll(client, start.constData(), size_t(start.size()), stopping_))
            return;
        for (int i = 0; i < 1000 && !stopping_; ++i) {
            if (!sendAll(client, " ", 1, stopping_))
                return;
            // Sleeps in small steps so a stopping server ends promptly; a closed peer shows up
            // as a readable socket.
            for (int waited = 0; waited < ms && !stopping_; waited += 50) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0)
                    return;
            }
        }
        return;
    }
    if (path == "/body") {
        ++requests_;
        QByteArray answer;
        {
            // The answer is copied under the lock and sent after its release, so a slow client
            // cannot hold up setBody().
            const std::lock_guard lock(bodyLock_);
            answer = header(contentType_, body_.size()) + body_;
        }
        sendAll(client, answer.constData(), size_t(answer.size()), stopping_);
        return;
    }
    const QByteArray missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: "
                               "close\r\n\r\n";
    sendAll(client, missing.constData(), size_t(missing.size()), stopping_);
}

} // namespace lumora::test
