// Which reports of the panels' places the Qt host keeps from Qt.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QWidget>

#include "qt_app.h"
#include "shell/qt/qt_host.h"

namespace {

using quillbox::shell::PanelMoves;
using quillbox::test::QtAppEnvironment;

// A ConfigureNotify of `window` as the server sends it to a listener on `event`.
xcb_configure_notify_event_t report(xcb_window_t window, QRect place, bool sent = false, xcb_window_t event = 0) {
    xcb_configure_notify_event_t e{};
    e.response_type = static_cast<std::uint8_t>(XCB_CONFIGURE_NOTIFY | (sent ? 0x80 : 0));
    e.event = event ? event : window;
    e.window = window;
    e.x = static_cast<std::int16_t>(place.x());
    e.y = static_cast<std::int16_t>(place.y());
    e.width = static_cast<std::uint16_t>(place.width());
    e.height = static_cast<std::uint16_t>(place.height());
    return e;
}

TEST(PanelMoves, OnlyAReportThatAPanelOfAKnownSizeStandsWhereItWasPutIsKeptFromQt) {
    QtAppEnvironment::app();
    QWidget panel, other;
    panel.setGeometry(100, 200, 160, 160);
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const auto otherWindow = static_cast<xcb_window_t>(other.winId());
    PanelMoves moves({&panel});
    auto kept = [&](xcb_configure_notify_event_t e) {
        return moves.nativeEventFilter("xcb_generic_event_t", &e, nullptr);
    };

    // Qt hears the panel's size once; after that a report of where it was put is kept.
    EXPECT_FALSE(kept(report(window, {100, 200, 160, 160})));
    EXPECT_TRUE(kept(report(window, {100, 200, 160, 160})));
    panel.setGeometry(130, 190, 160, 160);
    EXPECT_TRUE(kept(report(window, {130, 190, 160, 160})));
    // A place not asked for, a sent report, another window, and a report to a listener on
    // another window all reach Qt.
    EXPECT_FALSE(kept(report(window, {140, 220, 160, 160})));
    EXPECT_FALSE(kept(report(window, {130, 190, 160, 160}, true)));
    EXPECT_FALSE(kept(report(otherWindow, {0, 0, 100, 30})));
    EXPECT_FALSE(kept(report(window, {130, 190, 160, 160}, false, otherWindow)));
    // A new size reaches Qt, once.
    panel.setGeometry(130, 190, 200, 200);
    EXPECT_FALSE(kept(report(window, {130, 190, 200, 200})));
    EXPECT_TRUE(kept(report(window, {130, 190, 200, 200})));
    // Other events pass untouched.
    xcb_generic_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    EXPECT_FALSE(moves.nativeEventFilter("xcb_generic_event_t", &expose, nullptr));
}

}  // namespace
