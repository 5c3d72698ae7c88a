// One QApplication for the widget tests, on Qt's offscreen platform: no display needed.
#pragma once

#include <QApplication>
#include <QByteArray>

namespace quillbox::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace quillbox::test
