#pragma once

#include "views/screen/screen_model.h"

#include <QTest>

// Starts a model made in C++ as QML does once the model's properties are set, and waits for its
// first build (a staged one takes a frame a step).
inline bool startModel(lumora::ScreenModel& model) {
    model.classBegin();
    model.componentComplete();
    return QTest::qWaitFor([&] { return model.isStarted(); }, 5000);
}
