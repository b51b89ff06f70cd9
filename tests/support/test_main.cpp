#include <QGuiApplication>
#include <gtest/gtest.h>

// Core tests run inside a real Qt event loop (network, timers, coroutines).
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
