#pragma once

// What the UI thread was doing during a stall: when tracing is on, the application times every
// event it delivers (receiver, its class and the event type) and the window's frame phases, so a
// bench can print what filled its longest gap. Off by default: tracing costs a little per event.
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace lumora::bench {

class TracingApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    struct Span {
        qint64 startNs = 0;
        qint64 endNs = 0;
        int depth = 0;
        QByteArray label;
    };

    void setTracing(bool on) {
        tracing_ = on;
        clock_.start();
    }
    bool tracing() const { return tracing_; }
    qint64 nowNs() const { return clock_.nsecsElapsed(); }

    // The frame phases of `window`: polish ends where the sync begins, render follows the sync.
    void traceFrames(QQuickWindow* window) {
        if (!tracing_ || !window)
            return;
        auto mark = [this](const char* what) { return [this, what] { phase(what); }; };
        connect(window, &QQuickWindow::beforeSynchronizing, this, mark("sync start"),
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterSynchronizing, this, mark("sync end"),
                Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeRendering, this, mark("render start"),
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, mark("render end"),
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, mark("frame swapped"),
                Qt::DirectConnection);
    }

    bool notify(QObject* receiver, QEvent* event) override {
        // Only the UI thread: other threads deliver their own events through here too.
        if (!tracing_ || QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        // Read before delivery: the event may delete its receiver.
        const char* className = receiver ? receiver->metaObject()->className() : "?";
        const QString objectName = receiver ? receiver->objectName() : QString();
        const int type = event->type();
        const qint64 start = clock_.nsecsElapsed();
        ++depth_;
        const bool result = QGuiApplication::notify(receiver, event);
        --depth_;
        const qint64 end = clock_.nsecsElapsed();
        if (end - start >= kKeepNs) {
            QByteArray label(className);
            if (!objectName.isEmpty())
                label += " \"" + objectName.toUtf8() + '"';
            const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            label += ' ';
            label += name ? QByteArray(name) : QByteArray::number(type);
            spans_.push_back({start, end, depth_, label});
        }
        return result;
    }

    // Prints what ran in [fromNs, toNs]: events of at least 1 ms and the frame phases.
    void printWindow(const char* title, qint64 fromNs, qint64 toNs) const {
        std::printf("  %s: gap of %.1f ms\n", title, (toNs - fromNs) / 1e6);
        std::vector<Span> inOrder = spans_;
        std::stable_sort(inOrder.begin(), inOrder.end(),
                         [](const Span& a, const Span& b) { return a.startNs < b.startNs; });
        struct Small {
            int count = 0;
            qint64 ns = 0;
        };
        std::map<QByteArray, Small> smalls; // outermost events under 1 ms, summed by kind
        int outermost = 1 << 30;
        for (const Span& s : inOrder)
            if (s.depth >= 0 && s.endNs >= fromNs && s.startNs <= toNs)
                outermost = std::min(outermost, s.depth);
        for (const Span& s : inOrder) {
            if (s.endNs < fromNs || s.startNs > toNs)
                continue;
            if (s.depth < 0) {
                std::printf("    %+8.2f ms  %*s[%s]\n", (s.startNs - fromNs) / 1e6, 0, "",
                            s.label.constData());
                continue;
            }
            if (s.endNs - s.startNs < 1000000) {
                if (s.depth == outermost) {
                    Small& small = smalls[s.label];
                    ++small.count;
                    small.ns += s.endNs - s.startNs;
                }
                continue;
            }
            std::printf("    %+8.2f ms  %*s%6.2f ms  %s\n", (s.startNs - fromNs) / 1e6, 2 * s.depth,
                        "", (s.endNs - s.startNs) / 1e6, s.label.constData());
        }
        for (const auto& [label, small] : smalls)
            if (small.ns >= 500000)
                std::printf("    under 1 ms each: %d x %s, %.2f ms\n", small.count,
                            label.constData(), small.ns / 1e6);
    }
    void clear() { spans_.clear(); }

private:
    static constexpr qint64 kKeepNs = 20000;

    void phase(const char* what) {
        if (QThread::currentThread() != thread()) // the threaded render loop's own thread
            return;
        const qint64 now = clock_.nsecsElapsed();
        spans_.push_back({now, now, -1, QByteArray(what)});
    }

    bool tracing_ = false;
    int depth_ = 0;
    QElapsedTimer clock_;
    std::vector<Span> spans_;
};

} // namespace lumora::bench
