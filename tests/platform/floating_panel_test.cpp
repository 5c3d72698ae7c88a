#include "platform/floating_panel.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace quillbox;
using namespace quillbox::platform;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "floating_panel_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

}  // namespace

TEST(FloatingPanel, PlacesItsFrameOnWholePixels) {
    application();
    const ScreenMapping map(Rect(0, 0, 1280, 800));
    FloatingPanel panel;
    panel.setFrame(Rect(763, 67, 160, 160), map);
    EXPECT_EQ(panel.geometry(), QRect(763, 573, 160, 160));
    panel.setFrame(Rect(100.5, 20.25, 160, 160), map);
    EXPECT_EQ(panel.geometry(), QRect(101, 620, 160, 160));
    // Left of the primary screen, halves round away from zero; the size stays.
    panel.setFrame(Rect(-20.5, 0, 35.84, 35.84), map);
    EXPECT_EQ(panel.geometry(), QRect(-21, 764, 36, 36));
    panel.setFrame(Rect(-20.4, 0, 35.5, 35.5), map);
    EXPECT_EQ(panel.geometry(), QRect(-20, 765, 36, 36));
}
