#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <httplib.h>
#include <optional>

namespace lumora::devserver {

inline constexpr const char* kJsonType = "application/json; charset=utf-8";
// Every request to /admin/* carries it (any value).
inline constexpr const char* kAdminHeader = "X-Lumora-Admin";
// Response header that carries the fault chosen for a request from the routing step to the
// handler that writes the answer.
inline constexpr const char* kFaultHeader = "X-Lumora-Fault";

QString param(const httplib::Request& req, const char* name);
bool hasParam(const httplib::Request& req, const char* name);
QString pathMatch(const httplib::Request& req, int index);

QByteArray compactJson(const QJsonValue& value);

// Every answer with a body goes through these, so the fault switches apply to all of them.
void replyBody(httplib::Response& res, QByteArray body, const char* contentType, int status = 200);
void replyJson(httplib::Response& res, const QJsonValue& value, int status = 200);
void replyJsonBytes(httplib::Response& res, QByteArray json, int status = 200);
// {"error": message}
void replyError(httplib::Response& res, int status, const QString& message);

// The body as a JSON object; an error text on failure.
std::optional<QJsonObject> parseObject(const std::string& body, QString* error);

// Milliseconds to stay silent after the headers, 0 when no stall is armed for this answer.
int stallMsOf(const httplib::Response& res);
// Sleeps in small steps; false when the server is stopping.
bool sleepUnlessStopping(int ms);
bool stopping();
void requestStop();

} // namespace lumora::devserver
