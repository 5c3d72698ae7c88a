// The real quillbox program on an ordinary and on a high-density screen: with the
// desktop's Xft.dpi at 192 one point is two pixels, so the pet's panel, its place on the
// floor and on a window's top edge are those of 96 dpi, doubled.
#include <xcb/xcb.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/x_session.h"

using namespace quillbox::test;

namespace {

constexpr std::uint32_t kBackground = 0x3366cc;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopScaleE2E : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        k_ = GetParam() / 96;
        x_.setScreenSize(1280 * k_, 800 * k_);
        ASSERT_TRUE(x_.start());
        x_.setBackground(kBackground);
        x_.setResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(GetParam()) + "\n");
        log_ = std::filesystem::temp_directory_path() / ("quillbox-scale-" + std::to_string(::getpid()) + ".log");
        // A quiet pet, which does not wander off on its own meanwhile.
        for (const std::string& var : x_.environment())
            if (var.rfind("XDG_CONFIG_HOME=", 0) == 0) {
                const std::filesystem::path folder = std::filesystem::path(var.substr(16)) / "QUILLBOX";
                std::filesystem::create_directories(folder);
                std::ofstream(folder / "defaults.json") << R"({"activityLevel": 1})";
            }
    }
    void TearDown() override { std::filesystem::remove(log_); }

    Process launch() {
        return x_.spawn({"sh", "-c", "exec \"$0\" 2>>\"$1\"", QUILLBOX_EXECUTABLE, log_.string()});
    }

    std::optional<Shown> panelOf(pid_t pid) {
        std::optional<Shown> found;
        for (const Shown& s : x_.shownBy(pid))
            if (s.geometry.width == 160 * k_ && s.geometry.height == 160 * k_) found = s;
        return found;
    }

    int k_ = 1;
    XSession x_;
    std::filesystem::path log_;
};

TEST_P(DesktopScaleE2E, ThePetKeepsItsSizeAndFootingInPoints) {
    const int k = k_;
    const xcb_window_t window = x_.createWindow({300 * k, 450 * k, 700 * k, 200 * k}, false);
    ASSERT_TRUE(x_.waitForManaged(window, 15s).has_value());
    const auto frame = x_.frameOf(window);
    ASSERT_TRUE(frame.has_value());

    Process pet = launch();
    std::optional<Shown> panel;
    ASSERT_TRUE(XSession::eventually([&] { return (panel = panelOf(pet.pid())).has_value(); }, 15s))
        << x_.diagnostics() << "; " << readAll(log_);
    // At home on the floor: the centre 67.2 points above the screen's bottom edge.
    EXPECT_NEAR(panel->geometry.y, 653 * k, 1);

    // Carry the pet above the window and let go: it lands on the window's top edge.
    std::this_thread::sleep_for(2500ms);  // the greeting
    const auto g = x_.geometryOf(panel->window);
    ASSERT_TRUE(g.has_value());
    std::optional<std::pair<int, int>> grip;
    for (int dy = 0; dy < 40 * k && !grip; dy += 4)
        for (int dx = -20 * k; dx <= 20 * k && !grip; dx += 4)
            if (auto p = x_.pixel(g->x + 80 * k + dx, g->y + 90 * k + dy); p && *p != kBackground)
                grip = {g->x + 80 * k + dx, g->y + 90 * k + dy};
    ASSERT_TRUE(grip.has_value()) << "no painted pixel in the middle of the panel";
    const auto [gx, gy] = *grip;
    const int dx = 650 * k - (g->x + 80 * k), dy = (frame->y - 180 * k) - (g->y + 80 * k);
    ASSERT_EQ(x_.run({"xdotool", "mousemove", std::to_string(gx), std::to_string(gy)}), 0);
    ASSERT_EQ(x_.run({"xdotool", "mousedown", "1"}), 0);
    for (int step = 1; step <= 10; ++step) {
        x_.run({"xdotool", "mousemove", std::to_string(gx + dx * step / 10), std::to_string(gy + dy * step / 10)});
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(200ms);
    x_.run({"xdotool", "mouseup", "1"});
    x_.run({"xdotool", "mousemove", "5", "5"});
    // Standing on the top edge: the centre 67.2 points above it, the panel 80 above that.
    std::optional<Geometry> now;
    EXPECT_TRUE(XSession::eventually([&] {
        now = x_.geometryOf(panel->window);
        return now && std::abs(frame->y - now->y - 147.2 * k) <= 2;
    }, 5s)) << "panel top at " << (now ? now->y : -1) << ", window top at " << frame->y;

    ASSERT_EQ(::kill(pet.pid(), SIGTERM), 0);
    EXPECT_EQ(pet.wait(5s), 0);
    EXPECT_EQ(readAll(log_), "");
}

INSTANTIATE_TEST_SUITE_P(Dpi, DesktopScaleE2E, ::testing::Values(96, 192),
                         [](const auto& info) { return "Xft" + std::to_string(info.param); });

}  // namespace
