// The real quillbox program under a private X server with openbox, used as a person would:
// a right-click on the painted pet opens the pet's menu, and its last item ends the program
// with status 0. Only processes started here are ended, by their pid.
#include <xcb/xcb.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/x_session.h"

using namespace quillbox::test;

namespace {

constexpr std::uint32_t kBackground = 0x3366cc;

// A painted pixel of the pet: the middle one, in reading order, of those on a coarse grid.
std::optional<std::pair<int, int>> paintedPoint(XSession& x, const Geometry& panel) {
    std::vector<std::pair<int, int>> painted;
    for (int dy = 8; dy < panel.height - 8; dy += 6)
        for (int dx = 8; dx < panel.width - 8; dx += 6)
            if (auto p = x.pixel(panel.x + dx, panel.y + dy); p && *p != kBackground)
                painted.emplace_back(panel.x + dx, panel.y + dy);
    if (painted.empty()) return std::nullopt;
    return painted[painted.size() / 2];
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(DesktopMenuE2E, ARightClickOnThePetOpensItsMenuWhoseLastItemQuits) {
    XSession x;
    ASSERT_TRUE(x.start());
    x.setBackground(kBackground);
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("quillbox-menu-e2e-" + std::to_string(::getpid()) + ".log");
    Process pet = x.spawn({"sh", "-c", "exec \"$0\" 2>>\"$1\"", QUILLBOX_EXECUTABLE, log.string()});
    ASSERT_GT(pet.pid(), 0);

    std::optional<Shown> panel;
    ASSERT_TRUE(XSession::eventually([&] {
        for (const Shown& s : x.shownBy(pet.pid()))
            if (s.geometry.width == 160 && s.geometry.height == 160) panel = s;
        return panel.has_value();
    }, 15s)) << x.diagnostics() << "; " << readAll(log);

    // The pet walks, and clicks on its transparent pixels pass through to the desktop, so
    // aim at a painted pixel of the latest frame and try again until the menu shows.
    std::optional<Shown> menu;
    std::optional<std::pair<int, int>> at;
    for (int attempt = 0; attempt < 10 && !menu; ++attempt) {
        const auto g = x.geometryOf(panel->window);
        ASSERT_TRUE(g.has_value());
        at = paintedPoint(x, *g);
        if (!at) continue;
        x.run({"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second), "click", "3"});
        XSession::eventually([&] {
            for (const Shown& s : x.shownBy(pet.pid()))
                if (s.window != panel->window && s.geometry.width > 40 && s.geometry.height > 20 &&
                    s.geometry.width < 400 && s.geometry.height < 200)
                    menu = s;
            return menu.has_value();
        }, 1s);
    }
    ASSERT_TRUE(menu.has_value()) << x.diagnostics();
    // The menu opens at the pointer (moved over when it would leave the screen).
    EXPECT_LT(std::abs(menu->geometry.x - at->first), menu->geometry.width + 2);
    EXPECT_LT(std::abs(menu->geometry.y - at->second), menu->geometry.height + 2);

    // The menu holds the keyboard: Up wraps to its last item, the quit command.
    x.run({"xdotool", "key", "Up", "Return"});
    EXPECT_EQ(pet.wait(10s), 0) << readAll(log);
    EXPECT_FALSE(x.geometryOf(panel->window).has_value());
    EXPECT_EQ(readAll(log), "");
    std::filesystem::remove(log);
}
