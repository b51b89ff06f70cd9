#pragma once

// Times ContentBloc loads from loadContents() to LOADED, on the calling thread's event loop.
#include "bench_figures.h"
#include "state/content_bloc.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

namespace bench {

class LoadTimer {
public:
    explicit LoadTimer(lumora::ContentBloc& bloc) : bloc_(bloc) {
        bloc.listen([this](const lumora::ContentState& state) {
            if (loop_ && wall_ < 0 && state.status == lumora::ContentProcessStatus::LOADED) {
                wall_ = double(timer_.nsecsElapsed()) / 1e6;
                cpu_ = processCpuMs() - cpuStart_;
                loop_->quit();
            }
        });
    }

    // One load; the wall and CPU time it took, in ms. `stalls`, if given, watches the UI thread
    // for its length.
    std::pair<double, double> loadOnce(StallWatch* stalls = nullptr) {
        QEventLoop loop;
        loop_ = &loop;
        wall_ = -1;
        cpuStart_ = processCpuMs();
        timer_.start();
        if (stalls)
            stalls->start();
        bloc_.loadContents();
        if (wall_ < 0)
            loop.exec();
        if (stalls)
            stalls->stop();
        loop_ = nullptr;
        return {wall_, cpu_};
    }

    // Drops the catalogue and lets the workers free it, so the next load starts from nothing.
    void clear() {
        bloc_.clear();
        QEventLoop settle;
        QTimer::singleShot(100, &settle, &QEventLoop::quit);
        settle.exec();
    }

private:
    lumora::ContentBloc& bloc_;
    QEventLoop* loop_ = nullptr;
    QElapsedTimer timer_;
    double cpuStart_ = 0;
    double wall_ = -1;
    double cpu_ = 0;
};

} // namespace bench
