// The probe's floating panel under a real X server: transparency with and without a
// compositor, click-through, desktops.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <thread>

#include "probe.h"
#include "x_session.h"

using namespace quillbox::test;

namespace {

constexpr std::uint32_t kBackground = 0x3366cc;
// The probe's test picture: 160 × 160 at (600, 300); an opaque red disc of radius 50 in
// the middle, a faint shadow (alpha 30) over rows 140 ... 151.
constexpr int kLeft = 600, kTop = 300;

bool reddish(std::uint32_t rgb) { return (rgb >> 16) > 0xb0 && ((rgb >> 8) & 0xff) < 0x50 && (rgb & 0xff) < 0x50; }

std::string hex(std::optional<std::uint32_t> v) {
    if (!v) return "none";
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", *v);
    return text;
}

enum class Compositor { none, xcompmgr, picom };

std::string name(Compositor c) { return c == Compositor::none ? "none" : c == Compositor::xcompmgr ? "xcompmgr" : "picom"; }

Process startCompositor(XSession& x, Compositor c) {
    if (c == Compositor::xcompmgr) return x.spawn({"xcompmgr"});
    return x.spawn({"picom", "--backend", "xrender", "--config", "/dev/null", "--no-fading-openclose"});
}

bool compositorRuns(XSession& x) {
    auto* reply = xcb_get_selection_owner_reply(x.connection(), xcb_get_selection_owner(x.connection(), x.atom("_NET_WM_CM_S0")),
                                                nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

class PanelLooks : public ::testing::TestWithParam<Compositor> {};

}  // namespace

TEST_P(PanelLooks, CornersShowTheDesktopAndTheMiddleThePicture) {
    XSession x;
    ASSERT_TRUE(x.start());
    x.setBackground(kBackground);
    Process compositor;
    if (GetParam() != Compositor::none) {
        compositor = startCompositor(x, GetParam());
        ASSERT_TRUE(XSession::eventually([&] { return compositorRuns(x); }, 10s)) << name(GetParam()) << " did not start";
    }
    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", std::to_string(kLeft), std::to_string(kTop)}));
    const std::uint32_t panel = probe.panel();
    ASSERT_NE(panel, 0u);
    ASSERT_TRUE(XSession::eventually([&] { return x.viewable(panel); }));
    ASSERT_TRUE(XSession::eventually([&] {
        auto middle = x.pixel(kLeft + 80, kTop + 80);
        return middle && reddish(*middle);
    }, 5s)) << "middle " << hex(x.pixel(kLeft + 80, kTop + 80));

    for (const auto& [cx, cy] : {std::pair{1, 1}, std::pair{158, 1}, std::pair{1, 158}, std::pair{158, 158}})
        EXPECT_TRUE(XSession::eventually([&] { return x.pixel(kLeft + cx, kTop + cy) == kBackground; }, 3s))
            << "corner " << cx << "," << cy << " is " << hex(x.pixel(kLeft + cx, kTop + cy));

    const auto shadow = x.pixel(kLeft + 20, kTop + 145);
    if (GetParam() == Compositor::none) {
        // Without a compositor the panel is cut to its opaque pixels: the faint shadow goes.
        EXPECT_TRUE(x.boundingShaped(panel));
        EXPECT_EQ(shadow, kBackground) << hex(shadow);
    } else {
        EXPECT_TRUE(XSession::eventually([&] { return !x.boundingShaped(panel); }));
        // With one the shadow blends with the desktop: darker than it, far from black.
        EXPECT_TRUE(XSession::eventually([&] {
            auto s = x.pixel(kLeft + 20, kTop + 145);
            return s && *s != kBackground && (*s & 0xff) > 0x80;
        }, 3s)) << hex(x.pixel(kLeft + 20, kTop + 145));
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, PanelLooks,
                         ::testing::Values(Compositor::none, Compositor::xcompmgr, Compositor::picom),
                         [](const auto& info) { return name(info.param); });

TEST(PanelE2E, FollowsACompositorStartingAndStopping) {
    XSession x;
    ASSERT_TRUE(x.start());
    x.setBackground(kBackground);
    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", std::to_string(kLeft), std::to_string(kTop)}));
    const std::uint32_t panel = probe.panel();
    ASSERT_TRUE(XSession::eventually([&] { return x.viewable(panel) && x.boundingShaped(panel); }));

    Process compositor = startCompositor(x, Compositor::xcompmgr);
    auto event = probe.nextEvent(10s);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["compositor"], true);
    EXPECT_TRUE(XSession::eventually([&] { return !x.boundingShaped(panel); }));

    compositor.stop();
    event = probe.nextEvent(10s);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["compositor"], false);
    EXPECT_TRUE(XSession::eventually([&] { return x.boundingShaped(panel); }));
    EXPECT_TRUE(XSession::eventually([&] { return x.pixel(kLeft + 1, kTop + 1) == kBackground; }))
        << hex(x.pixel(kLeft + 1, kTop + 1));
}

namespace {

// The button presses one window of the test's connection receives, in order.
class Presses {
public:
    Presses(XSession& x, xcb_window_t w) : x_(x), w_(w) {}
    // The next press's position in the window.
    std::optional<std::pair<int, int>> next(std::chrono::milliseconds timeout) {
        XSession::eventually([&] {
            while (xcb_generic_event_t* e = xcb_poll_for_event(x_.connection())) {
                if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                    auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
                    if (b->event == w_) seen_.emplace_back(int(b->event_x), int(b->event_y));
                }
                std::free(e);
            }
            return !seen_.empty();
        }, timeout);
        if (seen_.empty()) return std::nullopt;
        auto first = seen_.front();
        seen_.pop_front();
        return first;
    }

private:
    XSession& x_;
    xcb_window_t w_;
    std::deque<std::pair<int, int>> seen_;
};

}  // namespace

TEST(PanelE2E, ClicksPassWhereTheInputShapeSays) {
    struct Case {
        const char* input;
        Compositor compositor;
        bool cornerPasses, middlePasses;
    };
    // Without a compositor the panel is cut to its opaque pixels, input included.
    for (const Case& c : {Case{"opaque", Compositor::none, true, false}, Case{"none", Compositor::none, true, true},
                          Case{"full", Compositor::none, true, false}, Case{"full", Compositor::xcompmgr, false, false},
                          Case{"opaque", Compositor::xcompmgr, true, false}}) {
        SCOPED_TRACE(std::string(c.input) + " input, compositor " + name(c.compositor));
        XSession x;
        ASSERT_TRUE(x.start());
        Process compositor;
        if (c.compositor != Compositor::none) {
            compositor = startCompositor(x, c.compositor);
            ASSERT_TRUE(XSession::eventually([&] { return compositorRuns(x); }, 10s));
        }
        // A window beneath the whole panel, reaching 20 pixels beyond it, that reports
        // its button presses.
        const xcb_window_t beneath = x.createWindow({kLeft - 20, kTop - 20, 200, 200}, true, XCB_EVENT_MASK_BUTTON_PRESS);
        Presses presses(x, beneath);
        Probe probe;
        ASSERT_TRUE(probe.start(x, {"--panel", std::to_string(kLeft), std::to_string(kTop), "--input", c.input}));
        const std::uint32_t panel = probe.panel();
        ASSERT_TRUE(XSession::eventually([&] { return x.viewable(panel); }));
        x.sync();

        // Each click is followed by one beside the panel, which always lands beneath: the
        // first press beneath tells whether the click went through.
        auto passes = [&](int px, int py) {
            const auto status = x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "1",
                                       "mousemove", std::to_string(kLeft - 10), std::to_string(kTop - 10), "click", "1"});
            EXPECT_EQ(status, 0);
            const auto first = presses.next(5s);
            EXPECT_TRUE(first);
            if (!first) return false;
            const bool through = *first == std::pair{px - kLeft + 20, py - kTop + 20};
            if (through) {
                EXPECT_TRUE(presses.next(5s)) << "the press beside the panel";
            }
            return through;
        };
        EXPECT_EQ(passes(kLeft + 4, kTop + 4), c.cornerPasses) << "transparent corner";
        EXPECT_EQ(passes(kLeft + 80, kTop + 80), c.middlePasses) << "opaque middle";
        EXPECT_EQ(passes(kLeft + 150, kTop + 6), c.cornerPasses) << "another corner";
    }
}

class PanelDesktops : public ::testing::TestWithParam<std::string> {};

TEST_P(PanelDesktops, StaysOnEveryDesktop) {
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "managed panel" : "override-redirect panel");
        XSession x;
        ASSERT_TRUE(x.start(GetParam()));
        x.setBackground(kBackground);
        Probe probe;
        std::vector<std::string> args = {"--panel", std::to_string(kLeft), std::to_string(kTop)};
        if (managed) args.push_back("--managed");
        ASSERT_TRUE(probe.start(x, args));
        const std::uint32_t panel = probe.panel();
        ASSERT_TRUE(XSession::eventually([&] {
            auto middle = x.pixel(kLeft + 80, kTop + 80);
            return x.viewable(panel) && middle && reddish(*middle);
        }));
        ASSERT_EQ(x.run({"wmctrl", "-s", "1"}), 0);
        auto event = probe.nextEvent(5s);
        ASSERT_TRUE(event);
        EXPECT_TRUE(event->contains("desktopChanged"));
        // Give the window manager time to unmap what belongs to the other desktop.
        x.sync();
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(x.viewable(panel));
        auto middle = x.pixel(kLeft + 80, kTop + 80);
        EXPECT_TRUE(middle && reddish(*middle)) << hex(middle);
        EXPECT_TRUE(probe.ledges().empty()) << "the panel is in its own window list";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PanelDesktops, ::testing::ValuesIn(windowManagers()),
                         [](const auto& info) { return testNameOf(info.param); });
