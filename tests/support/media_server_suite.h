#pragma once

#include "support/devserver_process.h"

#include <QString>
#include <gtest/gtest.h>

namespace lumora::test {

// A suite whose tests share one lumora-devserver serving the demo media. SetUp fails the test
// when the media is missing or the server did not start; a suite's own SetUp calls it first and
// stops when it failed.
class MediaServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new DevServerProcess;
        if (DevServerProcess::mediaReady() && !server_->start())
            startError_ = server_->error();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        startError_.clear();
    }

    void SetUp() override {
        ASSERT_TRUE(DevServerProcess::mediaReady()) << "demo media missing: run scripts/make-media "
                                                    << DevServerProcess::mediaDir().toStdString();
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
    }

    static inline DevServerProcess* server_ = nullptr;
    static inline QString startError_;
};

} // namespace lumora::test
