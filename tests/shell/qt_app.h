// One QApplication for the widget tests, on Qt's offscreen platform: no display needed. It
// is destroyed after the last test, so that Qt releases its font caches before the leak
// check runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <memory>

namespace quillbox::test {

class QtAppEnvironment final : public ::testing::Environment {
public:
    static QApplication& app() {
        static QtAppEnvironment* env = [] {
            auto* e = new QtAppEnvironment;
            ::testing::AddGlobalTestEnvironment(e);  // gtest owns and tears it down
            return e;
        }();
        if (!env->app_) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            env->app_ = std::make_unique<QApplication>(argc_, argv_);
        }
        return *env->app_;
    }
    void TearDown() override { app_.reset(); }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "shell_tests";
    static inline char* argv_[] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline QApplication& qtApp() { return QtAppEnvironment::app(); }

}  // namespace quillbox::test
