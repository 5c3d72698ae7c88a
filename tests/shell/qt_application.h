// One offscreen application for a test program, made on first use and deleted when the run
// ends, so that its fonts and sockets are released before the leak check.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace quillbox::testing {

class QtEnvironment final : public ::testing::Environment {
public:
    void TearDown() override {
        delete app;
        app = nullptr;
    }
    QApplication* app = nullptr;
};

inline QtEnvironment* const qtEnvironment =
    static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

inline QApplication& application() {
    static int argc = 3;
    static char name[] = "shell_test", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    if (!qtEnvironment->app) qtEnvironment->app = new QApplication(argc, argv);
    return *qtEnvironment->app;
}

}  // namespace quillbox::testing
