// Clicks, scrolls and typing anywhere, and the desktop settings, under a real X server.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "probe.h"
#include "x_session.h"

using namespace quillbox::test;

namespace {

constexpr int kScreenHeight = 800;
constexpr int kPanelLeft = 600, kPanelTop = 300;  // the panel's opaque middle is at +80, +80

class InputE2E : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.start(GetParam()));
        term = x.spawn({"xterm", "-geometry", "40x10+100+100", "-e", "cat"});
        const auto window = x.waitForClientOf(term.pid());
        ASSERT_TRUE(window);
        const auto frame = x.geometryOf(*window);
        ASSERT_TRUE(frame);
        cx = frame->x + frame->width / 2;
        cy = frame->y + frame->height / 2;
        ASSERT_TRUE(probe.start(x, {"--monitor", "--panel", std::to_string(kPanelLeft), std::to_string(kPanelTop)}));
        const std::uint32_t panel = probe.panel();
        ASSERT_TRUE(XSession::eventually([&] { return x.viewable(panel); }));
    }

    std::optional<int> xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return x.run(args);
    }

    XSession x;
    Process term;
    Probe probe;
    int cx = 0, cy = 0;
};

}  // namespace

TEST_P(InputE2E, ClicksAndScrollsInOtherWindowsAreReportedOnce) {
    ASSERT_EQ(xdotool({"mousemove", std::to_string(cx), std::to_string(cy), "click", "--repeat", "2", "--delay", "60", "1"}), 0);
    for (int expectedCount : {1, 2}) {
        auto event = probe.nextEvent();
        ASSERT_TRUE(event && event->contains("click")) << (event ? event->dump() : "nothing");
        const auto& click = (*event)["click"];
        EXPECT_EQ(click["button"], "left");
        EXPECT_EQ(click["count"], expectedCount);
        EXPECT_EQ(click["x"], cx);
        EXPECT_EQ(click["y"], kScreenHeight - cy);
        EXPECT_EQ(click["modifiers"], 0);
    }
    std::this_thread::sleep_for(500ms);  // longer than the double-click interval
    ASSERT_EQ(xdotool({"keydown", "ctrl", "click", "3", "keyup", "ctrl"}), 0);
    auto event = probe.nextEvent();
    ASSERT_TRUE(event && event->contains("click"));
    EXPECT_EQ((*event)["click"]["button"], "right");
    EXPECT_EQ((*event)["click"]["count"], 1);
    EXPECT_EQ((*event)["click"]["modifiers"], 1 << 18) << "control";

    ASSERT_EQ(xdotool({"click", "5", "click", "4"}), 0);
    for (double dy : {-1.0, 1.0}) {
        event = probe.nextEvent();
        ASSERT_TRUE(event && event->contains("scroll")) << (event ? event->dump() : "nothing");
        EXPECT_EQ((*event)["scroll"]["dy"], dy);
        EXPECT_EQ((*event)["scroll"]["y"], kScreenHeight - cy);
    }

    // On the panel's opaque middle neither clicks nor scrolls are reported; a click in
    // the xterm afterwards is the next event.
    ASSERT_EQ(xdotool({"mousemove", std::to_string(kPanelLeft + 80), std::to_string(kPanelTop + 80), "click", "1", "click",
                       "4", "mousemove", std::to_string(cx), std::to_string(cy), "click", "2"}),
              0);
    event = probe.nextEvent();
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->contains("click")) << event->dump();
    EXPECT_EQ((*event)["click"]["button"], "other") << event->dump();
    EXPECT_TRUE(probe.eventsSoFar().empty());
}

TEST_P(InputE2E, TypingSetsTheKeyAgeButNoKey) {
    auto age = probe.ask("keyage");
    ASSERT_TRUE(age);
    EXPECT_TRUE((*age)["keyAge"].is_null()) << "no key was pressed yet";
    ASSERT_EQ(xdotool({"mousemove", std::to_string(cx), std::to_string(cy), "key", "a"}), 0);
    EXPECT_TRUE(XSession::eventually([&] {
        auto a = probe.ask("keyage");
        return a && (*a)["keyAge"].is_number() && (*a)["keyAge"].get<double>() < 1.0;
    })) << probe.ask("keyage")->dump();
    EXPECT_TRUE(probe.eventsSoFar().empty()) << "typing is not a click";
}

TEST_P(InputE2E, PointerAndActivation) {
    ASSERT_EQ(xdotool({"mousemove", "200", "300"}), 0);
    auto pointer = probe.ask("pointer");
    ASSERT_TRUE(pointer);
    EXPECT_EQ((*pointer)["pointer"], nlohmann::json::array({200, kScreenHeight - 300}));
    EXPECT_EQ((*pointer)["buttons"], 0);
    ASSERT_EQ(xdotool({"mousedown", "3"}), 0);
    EXPECT_EQ((*probe.ask("pointer"))["buttons"], 2);
    ASSERT_EQ(xdotool({"mouseup", "3"}), 0);

    const xcb_window_t other = x.createWindow({700, 100, 200, 150}, false);
    ASSERT_TRUE(x.waitForManaged(other));
    ASSERT_EQ(x.run({"wmctrl", "-i", "-a", std::to_string(other)}), 0);
    auto event = probe.nextEvent(5s, {"activated"});
    ASSERT_TRUE(event) << "no activation reported";
}

namespace {

// An XSETTINGS blob (little-endian) with one integer setting.
std::vector<std::uint8_t> settingsBlob(const std::string& name, std::int32_t value) {
    std::vector<std::uint8_t> b = {0, 0, 0, 0};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(1);
    u32(1);
    b.push_back(0);
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(name.size()));
    b.push_back(0);
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), (4 - name.size() % 4) % 4, 0);
    u32(0);
    u32(static_cast<std::uint32_t>(value));
    return b;
}

}  // namespace

TEST_P(InputE2E, ReducedMotionFromXSettings) {
    auto reduce = probe.ask("reduce");
    ASSERT_TRUE(reduce);
    EXPECT_EQ((*reduce)["reduceMotion"], false) << "no settings manager";

    xcb_connection_t* c = x.connection();
    const xcb_window_t manager = x.createWindow({0, 0, 1, 1}, true, 0, false);
    xcb_set_selection_owner(c, manager, x.atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
    for (const auto& [value, expected] : {std::pair{0, true}, std::pair{1, false}}) {
        const auto blob = settingsBlob("Gtk/EnableAnimations", value);
        const xcb_atom_t settings = x.atom("_XSETTINGS_SETTINGS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, manager, settings, settings, 8,
                            static_cast<std::uint32_t>(blob.size()), blob.data());
        x.sync();
        reduce = probe.ask("reduce");
        ASSERT_TRUE(reduce);
        EXPECT_EQ((*reduce)["reduceMotion"], expected) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, InputE2E, ::testing::ValuesIn(windowManagers()),
                         [](const auto& info) { return testNameOf(info.param); });

namespace {

struct Reading {
    nlohmann::json location;
    int buttons = -1;
    long requests = -1;  // bytes of requests the reading sent
};

Reading readPointer(Probe& probe) {
    const auto p = probe.ask("pointer");
    if (!p || !p->contains("pointer")) return {};
    return {(*p)["pointer"], (*p)["buttons"].get<int>(), (*p)["requests"].get<long>()};
}

// A reading that cost no round trip, once the pointer has stood still for a while.
bool readsWithoutRequests(Probe& probe) {
    return XSession::eventually([&] { return readPointer(probe).requests == 0; });
}

// What the next reading or the one after it says.
bool nextReadings(Probe& probe, const std::function<bool(const Reading&)>& condition) {
    return condition(readPointer(probe)) || condition(readPointer(probe));
}

}  // namespace

TEST(PointerE2E, AStillPointerCostsNoRoundTripYetEveryMoveAndButtonIsSeen) {
    XSession x;
    ASSERT_TRUE(x.start());
    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--monitor"}));
    ASSERT_EQ(x.run({"xdotool", "mousemove", "200", "300"}), 0);
    ASSERT_TRUE(readsWithoutRequests(probe));
    EXPECT_EQ(readPointer(probe).location, nlohmann::json::array({200, kScreenHeight - 300}));

    // Moves through the input devices, as a mouse makes them, are seen at once.
    ASSERT_EQ(x.run({"xdotool", "mousemove_relative", "--", "25", "-40"}), 0);
    Reading r;
    EXPECT_TRUE(nextReadings(probe, [&](const Reading& now) {
        r = now;
        return now.location == nlohmann::json::array({225, kScreenHeight - 260});
    })) << r.location;

    // So are presses and releases, and a button held down stays reported.
    ASSERT_TRUE(readsWithoutRequests(probe));
    ASSERT_EQ(x.run({"xdotool", "mousedown", "1"}), 0);
    EXPECT_TRUE(nextReadings(probe, [](const Reading& now) { return now.buttons == 1; }));
    ASSERT_TRUE(readsWithoutRequests(probe));
    EXPECT_EQ(readPointer(probe).buttons, 1);
    ASSERT_EQ(x.run({"xdotool", "mouseup", "1"}), 0);
    EXPECT_TRUE(nextReadings(probe, [](const Reading& now) { return now.buttons == 0; }));
    // The press was a click on the desktop, heard once beside the pointer's own events.
    const auto clicks = probe.eventsSoFar();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["click"]["x"], 225);

    // A warp by another client makes no input event: a still pointer is still asked
    // now and then.
    ASSERT_TRUE(readsWithoutRequests(probe));
    ASSERT_EQ(x.run({"xdotool", "mousemove", "600", "100"}), 0);
    EXPECT_TRUE(XSession::eventually([&] {
        return readPointer(probe).location == nlohmann::json::array({600, kScreenHeight - 100});
    }, 2s));
}

TEST(PointerE2E, AReadingIsNeverOlderThanAFrame) {
    XSession x;
    ASSERT_TRUE(x.start());
    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--monitor"}));
    // Readings of a pointer that has just moved send the query the next reading answers
    // with. One that comes much later asks the server again instead of showing where the
    // pointer stood at the last one.
    for (const auto& [left, top] : {std::pair{300, 300}, std::pair{500, 200}, std::pair{240, 420}}) {
        ASSERT_EQ(x.run({"xdotool", "mousemove", std::to_string(left), std::to_string(top)}), 0);
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(readPointer(probe).location, nlohmann::json::array({left, kScreenHeight - top}));
    }
}
