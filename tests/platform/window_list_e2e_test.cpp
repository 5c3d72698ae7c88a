// The window list under a real X server and openbox, read through the probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "probe.h"
#include "x_session.h"

using namespace quillbox::test;

namespace {

constexpr int kScreenHeight = 800;

std::string describe(const std::vector<LedgeLine>& ledges) {
    std::ostringstream out;
    for (const auto& l : ledges) out << "[" << l.id << ": " << l.x << "," << l.y << " " << l.width << "x" << l.height << "] ";
    return out.str();
}

std::string hex(std::uint32_t w) {
    std::ostringstream out;
    out << "0x" << std::hex << w;
    return out.str();
}

class WindowListE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.start()) << "no X server could be started"; }
    XSession x;
};

}  // namespace

TEST_F(WindowListE2E, TwoXtermsFrontFirstWithTheirFrames) {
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
    ASSERT_TRUE(XSession::eventually([&] {
        ledges = probe.ledges();
        return ledges.size() == 2;
    })) << describe(ledges);
    EXPECT_EQ(ledges[0].id, *frontWindow);
    EXPECT_EQ(ledges[1].id, *backWindow);
    // The frames include the decorations: they are the window manager's frame windows.
    for (const auto& [ledge, client] : {std::pair{ledges[0], *frontWindow}, std::pair{ledges[1], *backWindow}}) {
        const auto frame = x.frameOf(client);
        const auto inner = x.geometryOf(client);
        ASSERT_TRUE(frame && inner);
        EXPECT_GT(frame->height, inner->height) << "no title bar in the frame";
        EXPECT_EQ(ledge.x, frame->x);
        EXPECT_EQ(ledge.y, kScreenHeight - frame->y - frame->height);
        EXPECT_EQ(ledge.width, frame->width);
        EXPECT_EQ(ledge.height, frame->height);
    }

    // The window under a point: the xterm (an ordinary window), not our panel.
    const auto frame = x.frameOf(*frontWindow);
    const double cx = frame->x + frame->width / 2.0, cy = kScreenHeight - (frame->y + frame->height / 2.0);
    auto hit = probe.ask("windowat " + std::to_string(cx) + " " + std::to_string(cy));
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["window"], *frontWindow);
    EXPECT_EQ((*hit)["layer"], 0);
    hit = probe.ask("windowat 980 220");  // the middle of the probe's own panel
    ASSERT_TRUE(hit);
    EXPECT_NE((*hit)["window"], probe.panel());
}

TEST_F(WindowListE2E, HiddenAndSpecialWindowsAreLeftOut) {
    Process term = x.spawn({"xterm", "-geometry", "30x8+40+40", "-e", "cat"});
    const auto termWindow = x.waitForClientOf(term.pid());
    ASSERT_TRUE(termWindow);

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
    for (xcb_window_t w : {dock, desktop})
        ASSERT_TRUE(XSession::eventually([&] {
            const auto list = x.clientList();
            return std::find(list.begin(), list.end(), w) != list.end();
        })) << "not managed: " << hex(w);

    ASSERT_EQ(x.run({"xdotool", "windowminimize", std::to_string(minimised)}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(elsewhere), "-t", "1"}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(above), "-b", "add,above"}), 0);
    ASSERT_EQ(x.run({"wmctrl", "-i", "-r", hex(shaded), "-b", "add,shaded"}), 0);

    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--panel", "900", "500"}));
    std::vector<LedgeLine> ledges;
    const bool settled = XSession::eventually([&] {
        ledges = probe.ledges();
        std::vector<std::uint32_t> ids;
        for (const auto& l : ledges) ids.push_back(l.id);
        std::sort(ids.begin(), ids.end());
        std::vector<std::uint32_t> expected = {*termWindow, plain};
        std::sort(expected.begin(), expected.end());
        return ids == expected;
    });
    EXPECT_TRUE(settled) << describe(ledges) << "\nminimised " << minimised << " elsewhere " << elsewhere << " dock "
                         << dock << " desktop " << desktop << " above " << above << " clear " << clear << " shaded "
                         << shaded << " panel " << probe.panel();
}
