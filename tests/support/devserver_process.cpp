/*
 * Gives tests a blocking HTTP client and a child server process to aim it at. httpRequest sends
 * one request and runs a local event loop in ReplyCollector until the reply finishes or is
 * aborted, then copies the outcome into a plain HttpReply. DevServerProcess::start checks what it
 * needs and makes the data directory; launch spawns the binary, reads the port from its stdout and
 * confirms it over /health. That port is the base of every later URL, so the admin calls need a
 * successful start first. Start-up failures leave their text in error_, while the admin calls
 * report failure through their return value alone.
 */
#include "support/devserver_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace lumora::test {

namespace {

// Applied twice in launch(): once for the process to start, then afresh for its address to appear.
constexpr int kStartTimeoutMs = 20000;

} // namespace

// The list is searched in order and the first match wins.
QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

namespace {

// Collects one reply for httpRequest. Its connections are made by name (SIGNAL/SLOT), so no slot
// object is made for them: Qt frees a slot object wherever its last reference goes, which for a
// reply can be the network thread, while the test's thread still reads it.
class ReplyCollector final : public QObject {
    Q_OBJECT
public:
    // `clock` started when the request was sent.
    ReplyCollector(QNetworkReply* reply, HttpReply& out, qint64 stopAfterBytes,
                   const QElapsedTimer& clock)
        : reply_(reply), out_(out), stopAfterBytes_(stopAfterBytes), clock_(clock) {
        connect(reply, SIGNAL(metaDataChanged()), this, SLOT(headersArrived()));
        connect(reply, SIGNAL(readyRead()), this, SLOT(bodyArrived()));
        // abort() also makes the reply emit finished, so a time-out and the byte limit leave the
        // loop by this same route.
        connect(reply, SIGNAL(finished()), &loop_, SLOT(quit()));
        connect(&guard_, SIGNAL(timeout()), this, SLOT(timeOut()));
        guard_.setSingleShot(true);
    }
    // Until the reply finishes or `timeoutMs` pass.
    void wait(int timeoutMs) {
        guard_.start(timeoutMs);
        // A reply that has already finished will not emit the signal again, and the loop would
        // have nothing to end it.
        if (!reply_->isFinished())
            loop_.exec();
        guard_.stop();
    }
    bool timedOut() const { return timedOut_; }

private slots:
    void headersArrived() {
        // metaDataChanged can come more than once; -1 marks the time as not yet taken, so the
        // first arrival is kept.
        if (out_.msToHeaders < 0)
            out_.msToHeaders = clock_.elapsed();
    }
    void bodyArrived() {
        // An aborted reply is closed and can no longer be read.
        if (!reply_->isOpen())
            return;
        out_.body += reply_->readAll();
        // The limit is tested after a whole read is appended, so the body may exceed it: with a
        // limit of 1000 and reads of 800 bytes, the second read brings 1600 and ends the transfer.
        if (stopAfterBytes_ > 0 && out_.body.size() >= stopAfterBytes_)
            reply_->abort();
    }
    void timeOut() {
        // Noted separately because the reply itself would report just a cancelled operation, the
        // same as for the byte limit.
        timedOut_ = true;
        reply_->abort();
    }

private:
    QNetworkReply* reply_;
    // out_ and clock_ refer to locals of httpRequest, which outlive the collector.
    HttpReply& out_;
    const qint64 stopAfterBytes_;
    const QElapsedTimer& clock_;
    QEventLoop loop_;
    QTimer guard_;
    bool timedOut_ = false;
};

} // namespace

// An HTTP error status is a normal result here: a 404 gives status 404 and an empty error. Each
// call has its own manager, so no connection or cookie carries over to the next.
HttpReply httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers, int timeoutMs,
                      qint64 stopAfterBytes) {
    HttpReply out;
    // Checked before anything is sent; the refusal looks like a transport failure, with status 0
    // and error set.
    if (url.host() != "127.0.0.1" && url.host() != "localhost") {
        out.error = "tests talk to loopback only: " + url.toString();
        return out;
    }
    QNetworkAccessManager manager;
    // A proxy configured for the application or system must not come between the test and
    // loopback.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // A redirect is handed back as its 3xx status and headers, and cannot lead the request to a
    // host that the check above would refuse.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [key, value] : headers) {
        request.setRawHeader(key, value);
    }
    // The stand-in's admin endpoints answer only requests that carry their header. A caller that
    // lists it decides (a null value sends none).
    const bool named = std::any_of(headers.begin(), headers.end(), [](const auto& header) {
        return header.first.compare("X-Lumora-Admin", Qt::CaseInsensitive) == 0;
    });
    if (url.path().startsWith(QLatin1String("/admin/")) && !named)
        request.setRawHeader("X-Lumora-Admin", "test");
    QElapsedTimer clock;
    // Started before sending, so both msToHeaders and msTotal include the time to connect.
    clock.start();
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    bool timedOut = false;
    {
        // The inner scope ends the collector and its connections before the reply is deleted.
        ReplyCollector collector(reply, out, stopAfterBytes, clock);
        collector.wait(timeoutMs);
        timedOut = collector.timedOut();
        // Picks up bytes that the last readyRead did not deliver; after an abort the reply is
        // closed and this is skipped.
        if (reply->isOpen()) {
            out.body += reply->readAll();
        }
    }
    out.msTotal = clock.elapsed();
    // Without an HTTP answer the attribute is invalid and toInt() gives 0, the value HttpReply
    // uses for that case.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& pair : reply->rawHeaderPairs()) {
        out.headers.append(pair);
    }
    // Reaching the byte limit aborts the reply, which sets a network error that must not count as
    // a failure.
    const bool stoppedOnPurpose = stopAfterBytes > 0 && out.body.size() >= stopAfterBytes;
    // A time-out is an error even when a status came in first. Any other network error counts just
    // when no status arrived, because Qt also reports answers such as 404 or 500 as reply errors.
    if (timedOut) {
        out.error = QStringLiteral("timed out after %1 ms").arg(timeoutMs);
    } else if (reply->error() != QNetworkReply::NoError && out.status == 0 && !stoppedOnPurpose) {
        out.error = reply->errorString();
    }
    delete reply;
    return out;
}

HttpReply httpGet(const QUrl& url, int timeoutMs, qint64 stopAfterBytes) {
    return httpRequest("GET", url, {}, {}, timeoutMs, stopAfterBytes);
}

HttpReply httpPostJson(const QUrl& url, const QByteArray& json, int timeoutMs) {
    return httpRequest("POST", url, json, {{"Content-Type", "application/json"}}, timeoutMs);
}

DevServerProcess::DevServerProcess() = default;

// Members are destroyed in reverse order, data_ before process_, so the server has to be stopped
// here, before its data directory is removed.
DevServerProcess::~DevServerProcess() {
    stop();
}

// The path is fixed at build time; empty means the build did not define it, which start() turns
// into an error.
QString DevServerProcess::binary() {
#ifdef LUMORA_DEVSERVER
    return QStringLiteral(LUMORA_DEVSERVER);
#else
    return {};
#endif
}

QString DevServerProcess::mediaDir() {
#ifdef LUMORA_MEDIA_DIR
    return QStringLiteral(LUMORA_MEDIA_DIR);
#else
    return {};
#endif
}

bool DevServerProcess::mediaReady() {
    // The empty case is tested first because QDir takes an empty path as the current directory.
    return !mediaDir().isEmpty() && QFileInfo::exists(QDir(mediaDir()).filePath(".stamp"));
}

// Empty before the first start() that gets as far as making the directory. It stays valid after
// stop(), so a test can still look at the files, until the next start() replaces it.
QString DevServerProcess::dataDir() const {
    return data_ ? data_->path() : QString();
}

QString DevServerProcess::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

// The text is appended as it stands, so it must begin with a slash.
QUrl DevServerProcess::url(const QString& pathAndQuery) const {
    return QUrl(baseUrl() + pathAndQuery);
}

bool DevServerProcess::running() const {
    return process_ && process_->state() == QProcess::Running;
}

bool DevServerProcess::start(const QStringList& extraArgs, int port) {
    // The previous server must be gone before its data directory is replaced below.
    stop();
    if (binary().isEmpty()) {
        error_ = "LUMORA_DEVSERVER is not defined: the test build does not know the "
                 "lumora-devserver binary (see tests/CMakeLists.txt)";
        return false;
    }
    if (mediaDir().isEmpty()) {
        error_ = "LUMORA_MEDIA_DIR is not defined (see tests/CMakeLists.txt)";
        return false;
    }
    if (!QFileInfo(binary()).isExecutable()) {
        error_ = "lumora-devserver is not built: " + binary();
        return false;
    }
    data_ = std::make_unique<QTemporaryDir>();
    if (!data_->isValid()) {
        error_ = "cannot create a temporary data directory";
        return false;
    }
    // Kept for restart(), which launches with the same arguments.
    extraArgs_ = extraArgs;
    return launch(port);
}

// Works after stop() too, since that keeps port_ and data_. A failed launch() leaves port_ at 0,
// so once the attempts here are used up, a new start() is needed.
bool DevServerProcess::restart() {
    if (!data_ || port_ == 0) {
        error_ = "restart() before a successful start()";
        return false;
    }
    // Copied because launch() sets port_ to 0 at its beginning.
    const int port = port_;
    if (process_) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        process_.reset();
    }
    // The old socket may linger for a moment; try the same port a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (launch(port)) {
            return true;
        }
        // Twenty pauses of 250 ms add 5 s to the time the attempts take; error_ then holds the
        // text of the last one.
        QThread::msleep(250);
    }
    return false;
}

bool DevServerProcess::launch(int port) {
    // Stays 0 until the server announces a port, which is how the code after the loop recognises a
    // time-out.
    port_ = 0;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(binary());
    process_->setArguments(QStringList{"--host", "127.0.0.1", "--port", QString::number(port),
                                       "--data", data_->path(), "--media", mediaDir()} +
                           extraArgs_);
    // Stderr goes straight to the test's own output, while stdout stays piped because the address
    // is read from it.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies (a sanitizer report, a failed assertion) must not leave the server
    // holding ctest's output pipe: ctest would wait for it and call the crash a time-out.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start();
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        error_ = "cannot start " + binary() + ": " + process_->errorString();
        process_.reset();
        return false;
    }
    // The server announces its address on stdout once it is bound.
    static const QRegularExpression announce(
        QStringLiteral(R"(listening on http://127\.0\.0\.1:(\d+))"));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartTimeoutMs) {
        // Checked each round, so a server that exits at once is reported with its exit code and
        // output instead of being waited for.
        if (process_->state() != QProcess::Running) {
            error_ = QStringLiteral("lumora-devserver exited with code %1 (output: %2)")
                         .arg(process_->exitCode())
                         .arg(QString::fromUtf8(output + process_->readAllStandardOutput()));
            process_.reset();
            return false;
        }
        // The short wait lets the exit check and the clock run about five times a second while
        // nothing is printed.
        process_->waitForReadyRead(200);
        output += process_->readAllStandardOutput();
        const auto match = announce.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            break;
        }
    }
    if (port_ == 0) {
        error_ = "lumora-devserver did not announce its address: " + QString::fromUtf8(output);
        stop();
        return false;
    }
    // Being bound is not yet answering, so one request must succeed. It goes through url() and
    // needs port_ set.
    const HttpReply health = httpGet(url("/health"), 5000);
    if (health.status != 200) {
        error_ = "lumora-devserver does not answer /health: " + health.error;
        stop();
        return false;
    }
    // Drops the text of earlier failed attempts, such as those of restart().
    error_.clear();
    return true;
}

// Does nothing without a process. Otherwise it can block for up to 15 s, 10 after SIGTERM and 5
// after SIGKILL.
void DevServerProcess::stop() {
    if (!process_) {
        return;
    }
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

bool DevServerProcess::armFault(const QString& fault, const QString& pathPrefix,
                                const QString& action, int count) {
    QUrlQuery query;
    query.addQueryItem("fault", fault);
    query.addQueryItem("path", pathPrefix);
    if (!action.isEmpty()) {
        query.addQueryItem("action", action);
    }
    // Zero or less leaves the key out, so the server applies its own default.
    if (count > 0) {
        query.addQueryItem("count", QString::number(count));
    }
    QUrl target = url("/admin/faults");
    target.setQuery(query);
    // The admin header is added by httpRequest because of the path. Creating a rule answers 201,
    // whereas clearing answers 200.
    return httpRequest("POST", target, QByteArray()).status == 201;
}

bool DevServerProcess::clearFaults() {
    return httpRequest("DELETE", url("/admin/faults")).status == 200;
}

int DevServerProcess::requestCount(const QString& path) {
    QUrl target = url(QStringLiteral("/admin/requests"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), path);
    target.setQuery(query);
    const HttpReply reply = httpGet(target);
    if (reply.status != 200)
        return -1;
    // A body that is not JSON or has no numeric count also ends as -1, so 0 is a count the server
    // really gave.
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("count")).toInt(-1);
}

bool DevServerProcess::armStreamFault(const QString& pathPrefix, const QString& faultQuery,
                                      int count) {
    // The keys are parsed first and the rest appended: "drop_after_s=5" with prefix "/live" and
    // count 2 becomes drop_after_s=5&path=/live&count=2.
    QUrlQuery query(faultQuery);
    query.addQueryItem("path", pathPrefix);
    if (count > 0) {
        query.addQueryItem("count", QString::number(count));
    }
    QUrl target = url("/admin/faults");
    target.setQuery(query);
    return httpRequest("POST", target, QByteArray()).status == 201;
}

bool DevServerProcess::limitConnections(const QString& username, int elsewhere) {
    QUrl target = url("/admin/connections");
    // Zero is a real value and is posted; just a negative number removes the limits.
    if (elsewhere < 0)
        return httpRequest("DELETE", target).status == 200;
    target.setQuery(QUrlQuery{{"username", username}, {"elsewhere", QString::number(elsewhere)}});
    return httpRequest("POST", target, QByteArray()).status == 200;
}

int DevServerProcess::faultCount(const QString& path, const QString& fault) {
    QUrl target = url(QStringLiteral("/admin/requests"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), path);
    target.setQuery(query);
    const HttpReply reply = httpGet(target);
    if (reply.status != 200)
        return -1;
    // The count is nested under "faults" by name. A name absent from the answer gives -1, the same
    // as a failed request.
    return QJsonDocument::fromJson(reply.body)
        .object()
        .value(QStringLiteral("faults"))
        .toObject()
        .value(fault)
        .toInt(-1);
}

} // namespace lumora::test

#include "devserver_process.moc"
