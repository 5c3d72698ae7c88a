// The real quillbox program under a private X server with openbox: the pet's panel shows
// on the desktop, a second launch hands over to the first and ends, and the program ends
// cleanly on a termination signal. Only processes started here are ended, by their pid.
#include <xcb/xcb.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "platform/x_session.h"

using namespace quillbox::test;

namespace {

constexpr std::uint32_t kBackground = 0x3366cc;

bool overrideRedirect(XSession& x, xcb_window_t w) {
    auto* reply = xcb_get_window_attributes_reply(x.connection(), xcb_get_window_attributes(x.connection(), w), nullptr);
    const bool yes = reply && reply->override_redirect;
    std::free(reply);
    return yes;
}

// The viewable top-level windows of a process that are `side` pixels square.
std::vector<Shown> squaresOf(XSession& x, pid_t pid, int side) {
    std::vector<Shown> found;
    for (const Shown& s : x.shownBy(pid))
        if (s.geometry.width == side && s.geometry.height == side) found.push_back(s);
    return found;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.start());
        x_.setBackground(kBackground);
        log_ = std::filesystem::temp_directory_path() / ("quillbox-e2e-" + std::to_string(::getpid()) + ".log");
    }
    void TearDown() override { std::filesystem::remove(log_); }

    // The program, its standard error into the log; `exec` keeps the pid the program's.
    Process launch() {
        return x_.spawn({"sh", "-c", "exec \"$0\" 2>>\"$1\"", QUILLBOX_EXECUTABLE, log_.string()});
    }

    XSession x_;
    std::filesystem::path log_;
};

}  // namespace

TEST_F(DesktopE2E, ThePetShowsAboveTheDesktopAndTheProgramEndsCleanly) {
    Process pet = launch();
    ASSERT_GT(pet.pid(), 0);
    std::vector<Shown> panels;
    ASSERT_TRUE(XSession::eventually([&] {
        panels = squaresOf(x_, pet.pid(), 160);
        return panels.size() == 1;
    }, 15s)) << x_.diagnostics() << "; " << readAll(log_);
    const Shown panel = panels.front();

    // A floating panel of its own: outside the window manager's care, at home on the floor,
    // its lower part below the screen's edge.
    EXPECT_TRUE(overrideRedirect(x_, panel.window));
    const auto clients = x_.clientList();
    EXPECT_EQ(std::find(clients.begin(), clients.end(), panel.window), clients.end());
    EXPECT_NEAR(panel.geometry.y, 653, 4);
    EXPECT_GT(panel.geometry.x, 640 - 80);
    EXPECT_LT(panel.geometry.x + 160, 1280);

    // The pet is drawn, and the panel's corners let the desktop show through.
    ASSERT_TRUE(XSession::eventually([&] {
        int drawn = 0;
        for (int dy = 20; dy < 140; dy += 8)
            for (int dx = 20; dx < 140; dx += 8)
                if (auto p = x_.pixel(panel.geometry.x + dx, panel.geometry.y + dy); p && *p != kBackground) ++drawn;
        return drawn > 40;
    }, 5s));
    EXPECT_EQ(x_.pixel(panel.geometry.x + 1, panel.geometry.y + 1), kBackground);
    EXPECT_EQ(x_.pixel(panel.geometry.x + 158, panel.geometry.y + 1), kBackground);

    // One pet per user: a second launch hands over and ends at once.
    Process second = launch();
    EXPECT_EQ(second.wait(5s), 0);
    EXPECT_EQ(squaresOf(x_, pet.pid(), 160).size(), 1u);

    // A window raised over the pet leaves the pet on top: the panel is raised again.
    Process term = x_.spawn({"xterm", "-bg", "#00ff00", "-geometry", "60x20+" + std::to_string(panel.geometry.x - 100) +
                                                                      "+" + std::to_string(panel.geometry.y - 150)});
    const auto xterm = x_.waitForClientOf(term.pid());
    ASSERT_TRUE(xterm.has_value());
    x_.run({"xdotool", "windowactivate", std::to_string(*xterm)});
    const auto petShows = [&] {
        int drawn = 0;
        for (int dy = 20; dy < 140; dy += 8)
            for (int dx = 20; dx < 140; dx += 8)
                if (auto p = x_.pixel(panel.geometry.x + dx, panel.geometry.y + dy); p && *p != 0x00ff00) ++drawn;
        return drawn > 40;
    };
    EXPECT_TRUE(XSession::eventually(petShows, 3s));
    EXPECT_EQ(x_.pixel(panel.geometry.x + 1, panel.geometry.y + 1), 0x00ff00u);  // the panel's corner shows the xterm

    // A termination signal ends the program normally, and its windows go with it.
    ASSERT_EQ(::kill(pet.pid(), SIGTERM), 0);
    EXPECT_EQ(pet.wait(5s), 0);
    EXPECT_FALSE(x_.geometryOf(panel.window).has_value());
    EXPECT_EQ(readAll(log_), "");
}

TEST_F(DesktopE2E, APressOnThePetCarriesItAndItFallsBackOnRelease) {
    Process pet = launch();
    std::vector<Shown> panels;
    ASSERT_TRUE(XSession::eventually([&] {
        panels = squaresOf(x_, pet.pid(), 160);
        return panels.size() == 1;
    }, 15s)) << readAll(log_);
    const xcb_window_t window = panels.front().window;
    // Let the greeting end, then grab the pet by a painted pixel near its middle.
    std::this_thread::sleep_for(2500ms);
    const auto g = x_.geometryOf(window);
    ASSERT_TRUE(g.has_value());
    std::optional<std::pair<int, int>> grip;
    for (int dy = 0; dy < 40 && !grip; dy += 4)
        for (int dx = -20; dx <= 20 && !grip; dx += 4)
            if (auto p = x_.pixel(g->x + 80 + dx, g->y + 90 + dy); p && *p != kBackground) grip = {g->x + 80 + dx, g->y + 90 + dy};
    ASSERT_TRUE(grip.has_value()) << "no painted pixel in the middle of the panel";
    const auto [gx, gy] = *grip;

    ASSERT_EQ(x_.run({"xdotool", "mousemove", std::to_string(gx), std::to_string(gy)}), 0);
    ASSERT_EQ(x_.run({"xdotool", "mousedown", "1"}), 0);
    for (int step = 1; step <= 10; ++step) {
        x_.run({"xdotool", "mousemove", std::to_string(gx + 20 * step), std::to_string(gy - 20 * step)});
        std::this_thread::sleep_for(30ms);
    }
    // The panel follows the pointer: moved by (+200, -200), give or take a few pixels.
    const bool carried = XSession::eventually([&] {
        const auto now = x_.geometryOf(window);
        return now && std::abs(now->x - (g->x + 200)) <= 4 && std::abs(now->y - (g->y - 200)) <= 4;
    }, 2s);
    const auto held = x_.geometryOf(window);
    x_.run({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(carried) << "panel at " << (held ? held->x : -1) << ", " << (held ? held->y : -1) << " from " << g->x
                         << ", " << g->y;
    // Let go, it falls back to the floor.
    EXPECT_TRUE(XSession::eventually([&] {
        const auto now = x_.geometryOf(window);
        return now && std::abs(now->y - 653) <= 4;
    }, 4s));

    ASSERT_EQ(::kill(pet.pid(), SIGTERM), 0);
    EXPECT_EQ(pet.wait(5s), 0);
    EXPECT_EQ(readAll(log_), "");
}

TEST_F(DesktopE2E, ADoubleClickInAnotherWindowCallsThePet) {
    // A quiet pet, which does not wander off on its own meanwhile.
    for (const std::string& var : x_.environment())
        if (var.rfind("XDG_CONFIG_HOME=", 0) == 0) {
            const std::filesystem::path folder = std::filesystem::path(var.substr(16)) / "QUILLBOX";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "defaults.json") << R"({"activityLevel": 1})";
        }
    Process term = x_.spawn({"xterm", "-geometry", "60x20+40+250"});
    const auto xterm = x_.waitForClientOf(term.pid());
    ASSERT_TRUE(xterm.has_value());
    Process pet = launch();
    std::vector<Shown> panels;
    ASSERT_TRUE(XSession::eventually([&] {
        panels = squaresOf(x_, pet.pid(), 160);
        return panels.size() == 1;
    }, 15s)) << readAll(log_);
    const xcb_window_t window = panels.front().window;
    std::this_thread::sleep_for(2500ms);  // the greeting
    const auto start = x_.geometryOf(window);
    const auto frame = x_.frameOf(*xterm);
    ASSERT_TRUE(start && frame);
    const int cx = frame->x + frame->width / 2, cy = frame->y + frame->height / 2;
    ASSERT_GT(start->x, cx + 200) << "the pet should start away from the window";

    x_.run({"xdotool", "mousemove", std::to_string(cx), std::to_string(cy)});
    x_.run({"xdotool", "click", "--repeat", "2", "--delay", "120", "1"});
    // The pet heads for the window: its panel comes a good way closer.
    EXPECT_TRUE(XSession::eventually([&] {
        const auto now = x_.geometryOf(window);
        return now && now->x < start->x - 150;
    }, 6s)) << "the pet stayed at " << start->x;

    ASSERT_EQ(::kill(pet.pid(), SIGTERM), 0);
    EXPECT_EQ(pet.wait(5s), 0);
    EXPECT_EQ(readAll(log_), "");
}
