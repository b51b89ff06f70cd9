/*
 * Runs the server from start to stop: blocks the stop signals, opens the store and media, binds
 * the port, builds the catalogue, registers the routes and serves until a signal comes or
 * listening ends. The port is bound early because the public address needs its real number. Each
 * request first passes the handler set in configure, which guards the admin paths, counts the
 * request and lets the fault switches answer or mark it before a route runs. One extra thread
 * waits for the signals and stops the server.
 */
#include "dev_server.h"

#include "http_util.h"
#include "m3u_export.h"
#include "portal_api.h"
#include "server_context.h"
#include "streams.h"
#include "web_portal.h"
#include "xmltv_guide.h"
#include "xtream_api.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace lumora::devserver {

namespace {

constexpr int kWorkerThreads = 64; // live streams and stalls each hold a worker
// 1 MiB; a longer request body is answered with 413.
constexpr std::size_t kMaxBody = 1 << 20;

// Request lines without credentials: path segments of stream URLs and query values.
std::string maskedTarget(const httplib::Request& req) {
    static const QRegularExpression pathCredentials(
        QStringLiteral(R"(^/(live|movie|series|hls)/[^/]+/[^/]+/)"));
    QString path = QString::fromStdString(req.path);
    path.replace(pathCredentials, QStringLiteral("/\\1/***/***/"));
    QString query;
    for (const auto& [key, value] : req.params) {
        const bool secret = key == "username" || key == "password";
        query += (query.isEmpty() ? "?" : "&") + QString::fromStdString(key) + '=' +
                 (secret ? QStringLiteral("***") : QString::fromStdString(value));
    }
    return (path + query).toStdString();
}

QString defaultPublicUrl(const Options& options, int port) {
    QHostAddress host(options.host);
    // A wildcard address is good for listening but not for connecting, so loopback is announced
    // instead.
    if (host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6 ||
        host == QHostAddress::Any) {
        host = QHostAddress::LocalHost;
    }
    // Brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? '[' + host.toString() + ']'
                             : host.toString();
    return QStringLiteral("http://%1:%2").arg(text).arg(port);
}

void configure(httplib::Server& server, ServerContext& ctx) {
    // The library takes ownership of the queue returned here and deletes it.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server.set_payload_max_length(kMaxBody);
    server.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
        // A page in a browser may send simple requests here, but no custom header without
        // asking first, and that question gets no allowing answer: the admin endpoints answer
        // only programs.
        if (req.path.rfind("/admin/", 0) == 0 && !req.has_header(kAdminHeader)) {
            res.status = 403;
            res.set_content(compactJson(QJsonObject{{"error", QStringLiteral("admin requests "
                                                                             "need the %1 header")
                                                                  .arg(kAdminHeader)}})
                                .toStdString(),
                            kJsonType);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Refused admin requests have returned above, so they are neither counted nor offered to
        // the fault switches. Unhandled from route lets the normal routes run; Handled sends the
        // response as it stands.
        ctx.requests.count(req);
        return ctx.faults->route(req, res);
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req,
                                                                     httplib::Response& res) {
        // The library would cut error answers to the client's Range (and label them with a
        // Content-Range); an error is always whole. The request is the server's own mutable
        // object, handed to us as const.
        const_cast<httplib::Request&>(req).ranges.clear();
        // An answer with its own body or provider keeps it, such as the HTML page of a 500 fault.
        // A bare status gets JSON: 403 becomes {"error":"HTTP 403"}.
        if (res.body.empty() && !res.content_provider_) {
            const QString reason = res.status == 404   ? QStringLiteral("not found")
                                   : res.status == 413 ? QStringLiteral("body too large")
                                   : res.status == 400 ? QStringLiteral("bad request")
                                                       : QStringLiteral("HTTP %1").arg(res.status);
            res.set_content(compactJson(QJsonObject{{"error", reason}}).toStdString(), kJsonType);
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            QString what = QStringLiteral("unknown error");
            try {
                // Rethrowing gives access to the exception's text; one not derived from
                // std::exception leaves "unknown error".
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = QString::fromUtf8(e.what());
            } catch (...) {
            }
            std::fprintf(stderr, "lumora-devserver: %s %s failed: %s\n", req.method.c_str(),
                         maskedTarget(req).c_str(), what.toUtf8().constData());
            res.status = 500;
            res.set_content(
                compactJson(QJsonObject{{"error", "internal error: " + what}}).toStdString(),
                kJsonType);
        });
    if (ctx.options.logRequests) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "%s %s -> %d%s\n", req.method.c_str(), maskedTarget(req).c_str(),
                         res.status, RequestCounter::headerText(req).c_str());
        });
    }
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", kJsonType);
    });
}

} // namespace

int runServer(const Options& options) {
    // Stop signals are taken by one thread with sigwait; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so it must be set before the first one starts; otherwise a signal
    // could end the process through another thread. One that arrives during startup stays pending
    // until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a client that has gone then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    ServerContext ctx;
    ctx.options = options;
    try {
        ctx.store = std::make_unique<PortalStore>(options.dataDir);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "lumora-devserver: %s\n", e.what());
        return 1;
    }
    ctx.media = std::make_unique<MediaLibrary>(options.mediaDir);
    // Missing media is only reported and the server goes on, while a store that cannot be opened
    // ends the start above.
    if (!ctx.media->ready()) {
        std::fprintf(stderr,
                     "lumora-devserver: no demo media in %s (run scripts/make-media %s); "
                     "streams answer 503\n",
                     options.mediaDir.toUtf8().constData(), options.mediaDir.toUtf8().constData());
    }
    ctx.faults = std::make_unique<FaultSwitches>(options.stallMs, ctx.requests);

    httplib::Server server;
    const std::string host = options.host.toStdString();
    // Port 0 lets the system choose a free port. When binding fails, port is -1 and the check
    // below ends the start.
    const int port = options.port == 0
                         ? server.bind_to_any_port(host)
                         : (server.bind_to_port(host, options.port) ? options.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "lumora-devserver: cannot listen on %s:%d\n", host.c_str(),
                     options.port);
        return 1;
    }
    ctx.publicUrl =
        options.publicUrl.isEmpty() ? defaultPublicUrl(options, port) : options.publicUrl;

    QElapsedTimer timer;
    timer.start();
    ctx.catalogue = options.scale > 0 ? syntheticCatalogue(options.scale) : demoCatalogue();
    std::fprintf(stderr,
                 "lumora-devserver: catalogue of %zu channels, %zu movies, %zu series, %zu "
                 "categories built in %lld ms\n",
                 ctx.catalogue.channels.size(), ctx.catalogue.movies.size(),
                 ctx.catalogue.series.size(),
                 ctx.catalogue.liveCategories.size() + ctx.catalogue.vodCategories.size() +
                     ctx.catalogue.seriesCategories.size(),
                 static_cast<long long>(timer.elapsed()));

    // These objects live in this stack frame until listening has ended and the signal thread is
    // joined. portal comes first because web is built on it.
    PortalApi portal(ctx);
    WebPortal web(ctx, portal);
    XtreamApi xtream(ctx);
    M3uExport m3u(ctx);
    XmltvGuide guide(ctx);
    Streams streams(ctx);
    configure(server, ctx);
    ctx.faults->registerAdmin(server);
    ctx.requests.registerAdmin(server);
    ctx.connections.registerAdmin(server);
    // The library tries patterns in the order they were registered, so where two match one path
    // the earlier wins.
    portal.registerRoutes(server);
    web.registerRoutes(server);
    xtream.registerRoutes(server);
    m3u.registerRoutes(server);
    guide.registerRoutes(server);
    streams.registerRoutes(server);

    timer.restart();
    // Runs before listen_after_bind, so no request is handled until it is done.
    xtream.warmUp();
    std::fprintf(stderr, "lumora-devserver: list answers ready in %lld ms\n",
                 static_cast<long long>(timer.elapsed()));

    std::thread signalWaiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // The flag goes first: handlers inside sleepUnlessStopping give up, so listen_after_bind,
        // which waits for its workers, need not sit out their stalls after stop.
        requestStop();
        server.stop();
    });

    std::printf("lumora-devserver listening on %s\n", ctx.publicUrl.toUtf8().constData());
    // stdout is buffered when it is a pipe, so a program waiting for this line might not see it
    // without the flush.
    std::fflush(stdout);
    const bool ok = server.listen_after_bind();

    if (!stopping()) {
        // listen ended on its own: wake the signal thread so it can be joined.
        requestStop();
        // SIGTERM is blocked in that thread too, so it does not end the process but makes sigwait
        // return. Without it the join below would wait for ever.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
    }
    signalWaiter.join();
    return ok || stopping() ? 0 : 1;
}

} // namespace lumora::devserver
