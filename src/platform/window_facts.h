// What the X window properties of one client say about it, reduced to the fields of a
// window-list entry. Pure functions: the X11 source reads the properties, these decide.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/geometry.h"

namespace quillbox::platform {

// The window types of the window-manager hints, plus `unknown` for names we do not know.
enum class WindowType {
    unknown, normal, dialog, desktop, dock, toolbar, menu, utility, splash, dropdownMenu, popupMenu,
    tooltip, notification, combo, dnd, kdeOverride,
};

// The state atoms that matter here.
struct WindowState {
    bool modal = false;
    bool hidden = false;
    bool shaded = false;
    bool above = false;
    bool below = false;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// The window layers we report. 0 is the ordinary layer; the others only need to differ
// from it and keep the familiar order (desktop below everything, pop-ups near the top).
namespace WindowLayer {
inline constexpr std::int64_t desktop = -2147483623;
inline constexpr std::int64_t below = -20;
inline constexpr std::int64_t normal = 0;
inline constexpr std::int64_t floating = 3;  // utility palettes, toolbars, "always on top"
inline constexpr std::int64_t modal = 8;
inline constexpr std::int64_t dock = 20;
inline constexpr std::int64_t splash = 21;
inline constexpr std::int64_t notification = 23;
inline constexpr std::int64_t menu = 24;
inline constexpr std::int64_t popup = 101;  // override-redirect menus, tooltips, drag icons
inline constexpr std::int64_t tooltip = 102;
}  // namespace WindowLayer

// The desktop number that means "on every desktop".
inline constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;

struct WindowFacts {
    std::vector<WindowType> types;  // in the order the property lists them
    WindowState state;
    bool viewable = true;            // mapped, and every ancestor mapped
    bool iconic = false;             // WM_STATE says iconic
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> currentDesktop;
};

// The first type we recognise decides; a window with none is a normal window.
WindowType effectiveType(const std::vector<WindowType>& types);
std::int64_t windowLayer(const WindowFacts& facts);
bool windowOnscreen(const WindowFacts& facts);
// The opacity property as a fraction; no property means opaque.
double windowAlpha(std::optional<std::uint32_t> opacity);

// Left, right, top, bottom.
using Extents = std::array<std::int64_t, 4>;

// The window's outer frame in root pixels from the client's root origin and size, its
// border width, the decorations the window manager adds around it and the invisible
// margin a client-side-decorated window keeps inside itself.
Rect frameBounds(Point clientOrigin, double width, double height, double borderWidth,
                 std::optional<Extents> frame, std::optional<Extents> inner);

// A property reply as it came from the server. Properties are written by other clients,
// so nothing in them is trusted.
struct PropertyView {
    std::uint32_t type = 0;    // the actual type atom; 0 when the property is missing
    std::uint8_t format = 0;   // 8, 16 or 32
    std::span<const std::uint8_t> bytes;
};

// The 32-bit items of a property of `type`, or nothing when the type or the format is
// wrong, or the count is outside minCount ... maxCount.
std::optional<std::vector<std::uint32_t>> words32(const PropertyView& property, std::uint32_t type,
                                                  std::size_t minCount, std::size_t maxCount);
// Exactly one 32-bit item.
std::optional<std::uint32_t> word32(const PropertyView& property, std::uint32_t type);
// Four non-negative extents below a sane bound, or nothing.
std::optional<Extents> extentsOf(const PropertyView& property, std::uint32_t cardinalType);

}  // namespace quillbox::platform
