// The probe's floating panel under a real X server: transparency with and without a
// compositor, click-through, desktops.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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

// What the panel runs on: a compositor or none, and a server that shares memory or not.
struct Server {
    Compositor compositor = Compositor::none;
    bool sharedMemory = true;
};

std::string name(const Server& s) { return name(s.compositor) + (s.sharedMemory ? "" : "_without_shared_memory"); }

// The session over the solid background, with the compositor running when one is asked for.
::testing::AssertionResult start(XSession& x, Server server, Process& compositor) {
    const Compositor c = server.compositor;
    if (!server.sharedMemory) x.disableExtension("MIT-SHM");
    if (!x.start()) return ::testing::AssertionFailure() << "no X server";
    x.setBackground(kBackground);
    if (c == Compositor::none) return ::testing::AssertionSuccess();
    compositor = startCompositor(x, c);
    if (!XSession::eventually([&] { return compositorRuns(x); }, 10s))
        return ::testing::AssertionFailure() << name(c) << " did not start";
    return ::testing::AssertionSuccess();
}

// The probe's panel showing its test picture, under the compositor the test names.
class PanelShown : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        ASSERT_TRUE(start(x, GetParam(), compositor));
        ASSERT_TRUE(probe.start(x, {"--panel", std::to_string(kLeft), std::to_string(kTop)}));
        panel = probe.panel();
        ASSERT_NE(panel, 0u);
        ASSERT_TRUE(XSession::eventually([&] { return x.viewable(panel); }));
        ASSERT_TRUE(XSession::eventually([&] {
            auto middle = x.pixel(kLeft + 80, kTop + 80);
            return middle && reddish(*middle);
        }, 5s)) << "middle " << hex(x.pixel(kLeft + 80, kTop + 80));
    }

    XSession x;
    Process compositor;
    Probe probe;
    std::uint32_t panel = 0;
};

class PanelLooks : public PanelShown {};

}  // namespace

TEST_P(PanelLooks, CornersShowTheDesktopAndTheMiddleThePicture) {

    for (const auto& [cx, cy] : {std::pair{1, 1}, std::pair{158, 1}, std::pair{1, 158}, std::pair{158, 158}})
        EXPECT_TRUE(XSession::eventually([&] { return x.pixel(kLeft + cx, kTop + cy) == kBackground; }, 3s))
            << "corner " << cx << "," << cy << " is " << hex(x.pixel(kLeft + cx, kTop + cy));

    const auto shadow = x.pixel(kLeft + 20, kTop + 145);
    if (GetParam().compositor == Compositor::none) {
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
                         ::testing::Values(Server{Compositor::none}, Server{Compositor::xcompmgr},
                                           Server{Compositor::picom}),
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

// A window's own pixels as 32-bit words (alpha in the top byte at depth 32), row by row.
std::vector<std::uint32_t> windowPixels(XSession& x, xcb_window_t w, int width, int height) {
    auto* image = xcb_get_image_reply(
        x.connection(),
        xcb_get_image(x.connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    std::vector<std::uint32_t> out;
    if (image && xcb_get_image_data_length(image) >= width * height * 4) {
        out.resize(static_cast<std::size_t>(width) * height);
        std::memcpy(out.data(), xcb_get_image_data(image), out.size() * 4);
    }
    std::free(image);
    return out;
}

class PanelPictures : public PanelShown {};

}  // namespace

// The probe's pictures are red squares at (20 + 10k, 30 + 5k), 60 pixels, over a faint band;
// six come in one go, more than the panel has buffers to hand to the server at once.
TEST_P(PanelPictures, ShowsTheLastOfARunOfPicturesAndRepaintsWhatWasCovered) {
    const int squareX = 20 + 50, squareY = 30 + 25;
    // Pixels on an edge of the square or band may blend when the picture is scaled.
    int edge = 0;
    const auto near = [&](int v, int at) { return v >= at - edge && v < at + edge; };
    const auto inSquare = [&](int px, int py) {
        return px >= squareX && px < squareX + 60 && py >= squareY && py < squareY + 60;
    };
    const auto unsure = [&](int px, int py) {
        return near(px, squareX) || near(px, squareX + 60) || near(py, squareY) || near(py, squareY + 60) ||
               near(px, 10) || near(px, 150) || near(py, 140) || near(py, 152);
    };
    const auto inBand = [](int px, int py) { return px >= 10 && px < 150 && py >= 140 && py < 152; };
    // Every pixel of the last picture: red in the square, nothing elsewhere but the band.
    // Without a compositor only the square is the window's (it is cut to it).
    const auto wrong = [&] {
        const auto pixels = windowPixels(x, panel, 160, 160);
        if (pixels.empty()) return std::string("no pixels");
        for (int py = 0; py < 160; ++py)
            for (int px = 0; px < 160; ++px) {
                if (unsure(px, py)) continue;
                const std::uint32_t v = pixels[static_cast<std::size_t>(py) * 160 + px] & 0xffffffu;
                const bool ok = inSquare(px, py) ? v == 0xdc1e1e
                                : GetParam().compositor == Compositor::none || inBand(px, py) ? true
                                                                                  : v == 0;
                if (!ok) return std::to_string(px) + "," + std::to_string(py) + " is " + hex(v);
            }
        return std::string();
    };
    // At the panel's size, then at twice it (scaled down to the panel).
    for (const int f : {1, 2}) {
        SCOPED_TRACE("pictures at " + std::to_string(f) + " pixels a panel pixel");
        edge = f == 1 ? 0 : 1;
        ASSERT_TRUE(probe.ask("pictures 6 " + std::to_string(f)));
        EXPECT_TRUE(XSession::eventually([&] { return wrong().empty(); }, 3s)) << wrong();
        // On the screen: where the first square was, the desktop shows again.
        EXPECT_TRUE(XSession::eventually([&] { return x.pixel(kLeft + 25, kTop + 35) == kBackground; }, 3s))
            << hex(x.pixel(kLeft + 25, kTop + 35));
    }

    // A window over the panel and gone again: the uncovered part shows the picture anew,
    // painted by the server from the panel's background while the program stands stopped.
    probe.freeze(true);
    const xcb_window_t cover = x.createWindow({kLeft - 10, kTop - 10, 180, 180}, true);
    x.sync();
    ASSERT_TRUE(XSession::eventually([&] { return x.viewable(cover); }));
    xcb_destroy_window(x.connection(), cover);
    x.sync();
    EXPECT_TRUE(XSession::eventually([&] { return wrong().empty(); }, 3s)) << wrong();
    EXPECT_TRUE(XSession::eventually([&] {
        auto v = x.pixel(kLeft + squareX + 30, kTop + squareY + 30);
        return v && *v == 0xdc1e1e;
    }, 3s)) << hex(x.pixel(kLeft + squareX + 30, kTop + squareY + 30));
    probe.freeze(false);
}

namespace {

// The events any client has chosen to hear of a window.
std::uint32_t heardOf(XSession& x, xcb_window_t w) {
    auto* a = xcb_get_window_attributes_reply(x.connection(), xcb_get_window_attributes(x.connection(), w), nullptr);
    const std::uint32_t mask = a ? a->all_event_masks : ~0u;
    std::free(a);
    return mask;
}

}  // namespace

// Moves the panel makes itself, held for pictures that never come: the window ends where
// the last one put it with its picture, and Qt follows once it stands still. Nobody hears
// of the shown panel's exposures, moves or new shapes, so no frame wakes anyone.
TEST_P(PanelPictures, MovesItselfAndQtFollows) {
    EXPECT_TRUE(XSession::eventually([&] {
        return (heardOf(x, panel) & (XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY)) == 0;
    })) << std::hex << heardOf(x, panel);
    ASSERT_TRUE(probe.ask("moves 30 4"));
    const int left = kLeft + 120;
    EXPECT_TRUE(XSession::eventually([&] {
        const auto g = x.geometryOf(panel);
        return g && *g == Geometry{left, kTop, 160, 160};
    })) << (x.geometryOf(panel) ? x.geometryOf(panel)->x : -1);
    EXPECT_TRUE(XSession::eventually([&] {
        const auto qt = probe.ask("where");
        return qt && (*qt)["x"] == left && (*qt)["y"] == kTop && (*qt)["width"] == 160;
    })) << probe.ask("where")->dump();
    EXPECT_TRUE(XSession::eventually([&] {
        auto middle = x.pixel(left + 80, kTop + 80);
        return middle && reddish(*middle);
    })) << hex(x.pixel(left + 80, kTop + 80));
    EXPECT_TRUE(XSession::eventually([&] { return x.pixel(kLeft + 40, kTop + 80) == kBackground; }))
        << hex(x.pixel(kLeft + 40, kTop + 80));
}

// Without shared memory the pixels travel over the connection.
INSTANTIATE_TEST_SUITE_P(Compositors, PanelPictures,
                         ::testing::Values(Server{Compositor::none}, Server{Compositor::picom},
                                           Server{Compositor::none, false}),
                         [](const auto& info) { return name(info.param); });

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
