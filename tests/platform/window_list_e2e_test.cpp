// The window list under a real X server and openbox, read through the probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <unistd.h>

#include "probe.h"
#include "x_session.h"

using namespace quillbox::test;

namespace {

// Ledges and the windowat command count y up from the bottom of the screen, X counts down from the
// top. Tests convert with kScreenHeight - y - height, so this must equal the height of the
// server's screen.
constexpr int kScreenHeight = 800;

std::string describe(const std::vector<LedgeLine>& ledges) {
    std::ostringstream out;
    for (const auto& l : ledges) out << "[" << l.id << ": " << l.x << "," << l.y << " " << l.width << "x" << l.height << "] ";
    return out.str();
}

// Gives a window id in the 0x form that the tests pass to wmctrl, whose -i option takes ids
// instead of titles.
std::string hex(std::uint32_t w) {
    std::ostringstream out;
    out << "0x" << std::hex << w;
    return out.str();
}

// The parameter is the window manager's name, and each test runs on a server of its own. Processes
// and probes declared in a test body are destroyed before x, so they end while their display still
// exists.
class WindowListE2E : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(x.start(GetParam())) << "no X server with " << GetParam() << " could be started"; }
    XSession x;
};

}  // namespace

TEST_P(WindowListE2E, TwoXtermsFrontFirstWithTheirFrames) {
    // cat waits for input and so keeps the xterm open. The first terminal is fully managed before
    // the second one starts, which makes the second the later window and the one expected in
    // front.
    Process back = x.spawn({"xterm", "-geometry", "40x10+100+100", "-e", "cat"});
    const auto backWindow = x.waitForClientOf(back.pid());
    ASSERT_TRUE(backWindow);
    ASSERT_TRUE(x.waitForManaged(*backWindow));
    Process front = x.spawn({"xterm", "-geometry", "40x10+300+250", "-e", "cat"});
    const auto frontWindow = x.waitForClientOf(front.pid());
    ASSERT_TRUE(frontWindow);
    ASSERT_TRUE(x.waitForManaged(*frontWindow));

    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", "900", "500"}));
    std::vector<LedgeLine> ledges;
    // ledges keeps the last answer polled, which serves the checks below and the failure message
    // alike.
    ASSERT_TRUE(XSession::eventually([&] {
        ledges = probe.ledges();
        return ledges.size() == 2;
    })) << describe(ledges);
    // Ledges carry the ids of the client windows, although their rectangles are those of the
    // frames.
    EXPECT_EQ(ledges[0].id, *frontWindow);
    EXPECT_EQ(ledges[1].id, *backWindow);
    // The frames include the decorations: they are the window manager's frame windows.
    for (const auto& [ledge, client] : {std::pair{ledges[0], *frontWindow}, std::pair{ledges[1], *backWindow}}) {
        const auto frame = x.frameOf(client);
        const auto inner = x.geometryOf(client);
        ASSERT_TRUE(frame && inner);
        EXPECT_GT(frame->height, inner->height) << "no title bar in the frame";
        EXPECT_EQ(ledge.x, frame->x);
        // A frame at y = 50 that is 341 high has its lower edge 800 - 50 - 341 = 409 above the
        // bottom of the screen.
        EXPECT_EQ(ledge.y, kScreenHeight - frame->y - frame->height);
        EXPECT_EQ(ledge.width, frame->width);
        EXPECT_EQ(ledge.height, frame->height);
    }

    // The window under a point: the xterm (an ordinary window), not our panel.
    const auto frame = x.frameOf(*frontWindow);
    // The same flip for a single point has no height to subtract beyond the half that leads to the
    // centre.
    const double cx = frame->x + frame->width / 2.0, cy = kScreenHeight - (frame->y + frame->height / 2.0);
    auto hit = probe.ask("windowat " + std::to_string(cx) + " " + std::to_string(cy));
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["window"], *frontWindow);
    EXPECT_EQ((*hit)["layer"], 0);
    // 220 counts from the bottom, so in X's terms the point is at y = 580.
    hit = probe.ask("windowat 980 220");  // the middle of the probe's own panel
    ASSERT_TRUE(hit);
    EXPECT_NE((*hit)["window"], probe.panel());
}

// There is one window for each reason to be left out, next to a plain one and an xterm that must
// stay, so a wrong list points to its cause.
TEST_P(WindowListE2E, HiddenAndSpecialWindowsAreLeftOut) {
    Process term = x.spawn({"xterm", "-geometry", "30x8+40+40", "-e", "cat"});
    const auto termWindow = x.waitForClientOf(term.pid());
    ASSERT_TRUE(termWindow);

    // Windows are created unmapped so that beforeMap can set type and opacity before the window
    // manager is asked to take them. The index places them in rows of five: i = 7 gives x = 380 +
    // 150 * 2 = 680 and y = 60 + 200 * 1 = 260.
    auto make = [&](int i, const std::function<void(xcb_window_t)>& beforeMap) {
        const xcb_window_t w = x.createWindow({380 + 150 * (i % 5), 60 + 200 * (i / 5), 120, 100}, false, 0, false);
        beforeMap(w);
        x.map(w);
        return w;
    };
    const xcb_window_t minimised = make(0, [](xcb_window_t) {});
    const xcb_window_t elsewhere = make(1, [](xcb_window_t) {});
    const xcb_window_t dock = make(2, [&](xcb_window_t w) { x.setAtoms(w, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"}); });
    const xcb_window_t desktop =
        make(3, [&](xcb_window_t w) { x.setAtoms(w, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"}); });
    const xcb_window_t above = make(4, [](xcb_window_t) {});
    const xcb_window_t clear = make(5, [&](xcb_window_t w) { x.setCardinal(w, "_NET_WM_WINDOW_OPACITY", 0); });
    const xcb_window_t shaded = make(6, [](xcb_window_t) {});
    const xcb_window_t plain = make(7, [](xcb_window_t) {});
    for (xcb_window_t w : {minimised, elsewhere, above, clear, shaded, plain}) ASSERT_TRUE(x.waitForManaged(w)) << hex(w);
    // waitForManaged also demands frame extents; for the dock and the desktop, being in the client
    // list is enough.
    for (xcb_window_t w : {dock, desktop})
        ASSERT_TRUE(XSession::eventually([&] {
            const auto list = x.clientList();
            return std::find(list.begin(), list.end(), w) != list.end();
        })) << "not managed: " << hex(w);

    // These requests go to the window manager, which has to know the window first. An exit code of
    // 0 says that the tool sent its request, not that the change is done, hence the polling in
    // shows. Desktops count from 0, so -t 1 is the second one.
    ASSERT_EQ(x.run({"xdotool", "windowminimize", std::to_string(minimised)}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(elsewhere), "-t", "1"}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(above), "-b", "add,above"}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(shaded), "-b", "add,shaded"}), 0);

    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", "900", "500"}));
    std::vector<LedgeLine> ledges;
    // Both id lists are sorted, so stacking order plays no part. expected is this lambda's own
    // copy, and the inner lambda sorts it by reference on each poll without changing the outcome.
    auto shows = [&](std::vector<std::uint32_t> expected) {
        return XSession::eventually([&] {
            ledges = probe.ledges();
            std::vector<std::uint32_t> ids;
            for (const auto& l : ledges) ids.push_back(l.id);
            std::sort(ids.begin(), ids.end());
            std::sort(expected.begin(), expected.end());
            return ids == expected;
        });
    };
    EXPECT_TRUE(shows({*termWindow, plain})) << describe(ledges) << "\nminimised " << minimised << " elsewhere " << elsewhere << " dock "
                         << dock << " desktop " << desktop << " above " << above << " clear " << clear << " shaded "
                         << shaded << " panel " << probe.panel();

    // Changes after the first samples show in the next ones.
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(plain), "-b", "add,above"}), 0);
    EXPECT_TRUE(shows({*termWindow})) << describe(ledges);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(shaded), "-b", "remove,shaded"}), 0);
    x.setCardinal(clear, "_NET_WM_WINDOW_OPACITY", 0xFFFFFFFFu);
    // plain is still kept above and stays out, while the unshaded window and the now opaque one
    // come back.
    EXPECT_TRUE(shows({*termWindow, shaded, clear})) << describe(ledges);
}

// Each step makes one change, waits on the test's own connection until the server shows it, and
// then takes a single sample. That sample is not polled for, so a probe that lags behind the
// server fails.
TEST_P(WindowListE2E, ASampleAsksTheServerOnlyAfterAChangeAndShowsItAtOnce) {
    const xcb_window_t a = x.createWindow({100, 100, 300, 200}, false);
    const xcb_window_t b = x.createWindow({600, 150, 300, 200}, false);
    ASSERT_TRUE(x.waitForManaged(a));
    ASSERT_TRUE(x.waitForManaged(b));
    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", "900", "500"}));

    nlohmann::json list;
    long requests = -1;  // bytes of requests the last sample sent
    // An ASSERT in a lambda returns from the lambda alone: after a failed read the test is marked
    // failed, but its body goes on with the previous list and requests.
    auto sample = [&] {
        const auto reply = probe.ask("rawlist");
        ASSERT_TRUE(reply && reply->contains("list"));
        list = (*reply)["list"];
        requests = (*reply)["requests"].get<long>();
    };
    // A null value stands for a window that is not in the list, which the unmapped step relies on.
    auto entry = [&](xcb_window_t w) {
        for (const auto& e : list)
            if (e["number"] == w) return e;
        return nlohmann::json();
    };
    auto index = [&](xcb_window_t w) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]["number"] == w) return static_cast<int>(i);
        return -1;
    };
    // The expected bounds come from the server through the test's own connection, decorations
    // included.
    auto frame = [&](xcb_window_t w) {
        const auto f = x.frameOf(w);
        return f ? nlohmann::json::array({f->x, f->y, f->width, f->height}) : nlohmann::json();
    };
    // The first sample may still take in late changes by the window manager; the second one right
    // after it must send 0 bytes and give the same list. The pair is repeated until things have
    // settled.
    auto stillWithoutRequests = [&] {
        return XSession::eventually([&] {
            sample();
            const nlohmann::json first = list;
            sample();
            return requests == 0 && list == first;
        });
    };
    // Whether one window's frame stands above another's among the root's children.
    auto frameAbove = [&](xcb_window_t upper, xcb_window_t lower) {
        xcb_connection_t* c = x.connection();
        // Just the children of the root are stacked against each other, so both windows are first
        // traced up to the ancestor directly below it, in at most 8 steps.
        auto topOf = [&](xcb_window_t w) {
            for (int depth = 0; depth < 8; ++depth) {
                auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
                const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
                std::free(tree);
                // A failed query also gives XCB_NONE. A vanished window is then returned as it is,
                // is not found among the root's children, and frameAbove answers false.
                if (parent == x.root() || parent == XCB_NONE) return w;
                w = parent;
            }
            return w;
        };
        const xcb_window_t u = topOf(upper), l = topOf(lower);
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr);
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        // children points into the reply, so the ids are copied before the reply is freed.
        const std::vector<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        const auto iu = std::find(order.begin(), order.end(), u), il = std::find(order.begin(), order.end(), l);
        // The server lists children from bottom to top, so the later position is the higher
        // window.
        return iu != order.end() && il != order.end() && iu > il;
    };
    auto xdotool = [&](const std::string& command, xcb_window_t w, std::vector<std::string> more = {}) {
        std::vector<std::string> argv = {"xdotool", command, std::to_string(w)};
        argv.insert(argv.end(), more.begin(), more.end());
        return x.run(argv);
    };

    ASSERT_TRUE(stillWithoutRequests()) << list.dump();
    EXPECT_LT(index(b), index(a)) << "the later window is in front";

    // Each change, once the server shows it, is in the very next sample. A window that
    // only moved is read again alone.
    const auto before = x.frameOf(a);
    ASSERT_EQ(xdotool("windowmove", a, {"150", "130"}), 0);
    // The window manager has the last word on where the frame lands, so the wait is for a change
    // from before, not for the coordinates asked for.
    ASSERT_TRUE(XSession::eventually([&] { return x.frameOf(a) != before; }));
    sample();
    EXPECT_EQ(entry(a)["bounds"], frame(a)) << "moved: " << list.dump();
    EXPECT_LT(index(b), index(a));
    // Kept as the cost of a sample after one window moved, to be compared with the sample after
    // the raise.
    const long alone = requests;

    ASSERT_EQ(xdotool("windowsize", a, {"320", "240"}), 0);
    // 320 is the client's own width, which the frame may exceed, so this polls geometryOf and not
    // frameOf.
    ASSERT_TRUE(XSession::eventually([&] { return x.geometryOf(a) && x.geometryOf(a)->width == 320; }));
    sample();
    EXPECT_EQ(entry(a)["bounds"], frame(a)) << "resized: " << list.dump();

    ASSERT_EQ(xdotool("windowraise", a), 0);
    ASSERT_TRUE(XSession::eventually([&] { return frameAbove(a, b); }));
    sample();
    EXPECT_LT(index(a), index(b)) << "raised: " << list.dump();
    EXPECT_LT(alone, requests) << "a raise reads the whole list";

    // A minimised window stays in the list and is marked off screen, unlike the withdrawn one in
    // the next step, which leaves the list altogether.
    ASSERT_EQ(xdotool("windowminimize", a), 0);
    ASSERT_TRUE(XSession::eventually([&] { return !x.viewable(a); }));
    sample();
    EXPECT_EQ(entry(a)["onscreen"], false) << "minimised: " << list.dump();

    ASSERT_EQ(xdotool("windowunmap", b), 0);
    // The window is unmapped before the window manager has updated its list, so the list is what
    // has to be waited for.
    ASSERT_TRUE(XSession::eventually([&] {
        const auto clients = x.clientList();
        return std::find(clients.begin(), clients.end(), b) == clients.end();
    }));
    sample();
    EXPECT_TRUE(entry(b).is_null()) << "unmapped: " << list.dump();

    ASSERT_EQ(xdotool("windowmap", b), 0);
    ASSERT_TRUE(x.waitForManaged(b));
    // The client list and the frame extents do not tell whether the window is mapped yet, and the
    // onscreen check below needs it to be.
    ASSERT_TRUE(XSession::eventually([&] { return x.viewable(b); }));
    sample();
    EXPECT_EQ(entry(b)["bounds"], frame(b)) << "mapped: " << list.dump();
    EXPECT_EQ(entry(b)["onscreen"], true);

    // After all these changes the probe must fall silent again, so none of them may leave it
    // reading on each sample.
    EXPECT_TRUE(stillWithoutRequests()) << list.dump();
}

// Names in GoogleTest must not contain characters such as the hyphen in xfwm4-compositing, so
// testNameOf drops them.
INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowListE2E, ::testing::ValuesIn(windowManagers()),
                         [](const auto& info) { return testNameOf(info.param); });

namespace {

// The type is a parameter so that a test can publish a list under a wrong one. An empty vector
// leaves the property present with no items, which differs from deleting it. The sync makes sure
// that the probe, on its own connection, finds the new value.
void setWindowList(XSession& x, std::uint32_t type, const std::vector<xcb_window_t>& windows) {
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), type, 32,
                        static_cast<std::uint32_t>(windows.size()), windows.data());
    x.sync();
}

}  // namespace

// Without a window manager the test writes the hints itself, wrong ones included.
TEST(WindowSourceE2E, UntrustedHintsAndVanishedWindows) {
    XSession x;
    ASSERT_TRUE(x.start(false));
    Probe probe;
    ASSERT_TRUE(probe.start(x, {}));
    EXPECT_TRUE((*probe.ask("rawlist"))["list"].is_null()) << "no list without the hint";

    const xcb_window_t a = x.createWindow({100, 100, 200, 150}, false);
    const xcb_window_t b = x.createWindow({400, 200, 300, 100}, false);
    const xcb_window_t gone = x.createWindow({10, 10, 50, 50}, false);
    xcb_destroy_window(x.connection(), gone);
    // Stacking lists run from bottom to top, so b is in front. The destroyed window's id stays in
    // the list and must be passed over without ending the reading.
    setWindowList(x, XCB_ATOM_WINDOW, {a, gone, b});
    // Wrong type and format for a's hints, a sound frame for b.
    const char garbage[] = "1 1 20 5";
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, a, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_STRING, 8,
                        sizeof garbage, garbage);
    // Two 16-bit items fill the same four bytes as a proper value, and the type is right as well,
    // so the format alone gives them away.
    const std::uint16_t halfOpacity[] = {0x8000, 0x8000};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, a, x.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 16,
                        2, halfOpacity);
    const std::uint32_t extents[] = {1, 1, 20, 5};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, b, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                        extents);
    x.setCardinal(b, "_NET_WM_WINDOW_OPACITY", 0x80000000u);
    // The unknown type comes first and has to be skipped for NORMAL to yield layer 0.
    x.setAtoms(b, "_NET_WM_WINDOW_TYPE", {"_QUILLBOX_NO_SUCH_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"});

    auto reply = probe.ask("rawlist");
    ASSERT_TRUE(reply);
    const auto& list = (*reply)["list"];
    ASSERT_EQ(list.size(), 2u) << reply->dump();
    EXPECT_EQ(list[0]["number"], b) << "front first";
    EXPECT_EQ(list[1]["number"], a);
    // b lies at (400, 200) and measures 300 x 100, so its margins give 400 - 1, 200 - 20, 300 + 1
    // + 1 and 100 + 20 + 5. The window a, whose hints are unusable, keeps its bare rectangle and
    // full opacity.
    EXPECT_EQ(list[0]["bounds"], nlohmann::json::array({399, 180, 302, 125}));
    EXPECT_NEAR(list[0]["alpha"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(list[0]["layer"], 0);
    EXPECT_EQ(list[1]["bounds"], nlohmann::json::array({100, 100, 200, 150}));
    EXPECT_EQ(list[1]["alpha"], 1);
    // createWindow sets no _NET_WM_PID, so the number cannot come from a property of the window.
    EXPECT_EQ(list[1]["pid"], ::getpid()) << "the server knows who made the window";

    const auto ledges = probe.ledges();
    ASSERT_EQ(ledges.size(), 2u);
    EXPECT_EQ(ledges[0].y, kScreenHeight - 180 - 125);

    // A pop-up outside the window manager's list is no ordinary window.
    const xcb_window_t popup = x.createWindow({800, 500, 100, 80}, true);
    // 800 - 260 = 540 lies in the pop-up's rows 500 to 580; below, 800 - 650 = 150 lies in a's
    // rows 100 to 250.
    auto hit = probe.ask("windowat 850 260");
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["window"], popup);
    EXPECT_NE((*hit)["layer"], 0);
    hit = probe.ask("windowat 150 650");
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["window"], a);
    EXPECT_EQ((*hit)["layer"], 0);

    setWindowList(x, XCB_ATOM_CARDINAL, {a, b});
    EXPECT_TRUE((*probe.ask("rawlist"))["list"].is_null()) << "a list of the wrong type is no list";
    setWindowList(x, XCB_ATOM_WINDOW, {});
    EXPECT_EQ((*probe.ask("rawlist"))["list"], nlohmann::json::array()) << "an empty list is a list";

    // A window manager that keeps only the list of managed windows current: the order
    // comes from the screen.
    xcb_delete_property(x.connection(), x.root(), x.atom("_NET_CLIENT_LIST_STACKING"));
    // Read as a stacking order, {b, a} would put a in front. On the screen b is higher because it
    // was created later, so the result must start with b.
    const xcb_window_t managed[] = {b, a};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 2,
                        managed);
    x.sync();
    auto numbers = [&] {
        std::vector<std::uint32_t> out;
        const auto reply = probe.ask("rawlist");
        if (reply)
            for (const auto& w : (*reply)["list"]) out.push_back(w["number"].get<std::uint32_t>());
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t>{b, a}));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // With no window manager to redirect the request, the server restacks at once. The property
    // still says {b, a}, so the new order can come from the screen alone.
    xcb_configure_window(x.connection(), a, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    x.sync();
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t>{a, b}));
}
