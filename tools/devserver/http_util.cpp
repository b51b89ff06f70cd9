/*
 * Gives the route handlers their common tools for reading parameters, writing answers and noticing
 * shutdown. The JSON helpers lead to replyBody(), which reads the fault tag from the response
 * header, alters the body and, for a stall, delays it. Waiting is done in short steps against one
 * process-wide stop flag, so that open answers do not hold up the shutdown.
 */
#include "http_util.h"

#include "faults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <atomic>
#include <chrono>
#include <thread>

namespace lumora::devserver {

namespace {
// Atomic because it is read and set from different threads. Nothing sets it back to false, so a
// stop is final for the process.
std::atomic<bool> stopFlag{false};
}

bool stopping() {
    return stopFlag.load();
}

void requestStop() {
    stopFlag.store(true);
}

// The steady clock keeps the wait right when the system time changes. A wait of 120 ms sleeps 50,
// 50 and 20, so a stop is noticed after about 50 ms at the latest.
bool sleepUnlessStopping(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return true;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            end - now, std::chrono::milliseconds(50)));
    }
    return false;
}

// A missing parameter and an empty one both test as empty; use hasParam() where the difference
// matters.
QString param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

bool hasParam(const httplib::Request& req, const char* name) {
    return req.has_param(name);
}

// Index 0 is the whole matched path and 1 the first group of the route pattern. An index out of
// range gives an empty string.
QString pathMatch(const httplib::Request& req, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= req.matches.size()) {
        return {};
    }
    return QString::fromStdString(req.matches[static_cast<std::size_t>(index)].str());
}

QByteArray compactJson(const QJsonValue& value) {
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    // Scalars: serialise inside an array and strip the brackets.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For example, 42 is written as [42] and loses its first and last byte.
    return wrapped.mid(1, wrapped.size() - 2);
}

int stallMsOf(const httplib::Response& res) {
    const auto fault = faultFromHeader(res.get_header_value(kFaultHeader));
    return fault && fault->kind == FaultKind::Stall ? fault->stallMs : 0;
}

// The fault has to be applied before the content is set, since it may change both the body and its
// type.
void replyBody(httplib::Response& res, QByteArray body, const char* contentType, int status) {
    std::string type = contentType;
    if (const auto fault = faultFromHeader(res.get_header_value(kFaultHeader))) {
        applyBodyFault(*fault, body, type);
    }
    res.status = status;
    const int stall = stallMsOf(res);
    if (stall <= 0) {
        res.set_content(body.toStdString(), type);
        return;
    }
    // Headers go out at once; the body follows after the silence.
    auto data = std::make_shared<std::string>(body.toStdString());
    // The provider runs after the handler has returned, so it shares ownership of the body instead
    // of referring to a local. Returning false abandons the answer, either on shutdown or when the
    // write fails.
    res.set_chunked_content_provider(type, [data, stall](size_t, httplib::DataSink& sink) {
        if (!sleepUnlessStopping(stall)) {
            return false;
        }
        if (!data->empty() && !sink.write(data->data(), data->size())) {
            return false;
        }
        sink.done();
        return true;
    });
}

void replyJsonBytes(httplib::Response& res, QByteArray json, int status) {
    replyBody(res, std::move(json), kJsonType, status);
}

void replyJson(httplib::Response& res, const QJsonValue& value, int status) {
    replyJsonBytes(res, compactJson(value), status);
}

void replyError(httplib::Response& res, int status, const QString& message) {
    // Errors are never faulted: a test that arms a fault must still see our own refusals.
    res.status = status;
    res.set_content(compactJson(QJsonObject{{"error", message}}).toStdString(), kJsonType);
}

// The error pointer must not be null; it is written only on failure. Valid JSON such as [1] is
// refused too, as it is not an object.
std::optional<QJsonObject> parseObject(const std::string& body, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("body is not JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("body is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

} // namespace lumora::devserver
