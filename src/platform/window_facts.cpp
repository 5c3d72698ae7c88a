/*
 * Decides layer, visibility, opacity and bounds of a window from values already read, without
 * calling the X server. The property readers at the end check type, format and length before they
 * copy anything, and give nothing when a check fails. The extents they produce have the form that
 * the frame calculation takes, so its sums stay small.
 */
#include "platform/window_facts.h"

#include <algorithm>
#include <cstring>

namespace quillbox::platform {

// Unknown entries are skipped, not treated as normal, so a list of unknown then dock gives dock.
WindowType effectiveType(const std::vector<WindowType>& types) {
    for (WindowType t : types)
        if (t != WindowType::unknown) return t;
    return WindowType::normal;
}

std::int64_t windowLayer(const WindowFacts& facts) {
    std::int64_t layer = WindowLayer::normal;
    switch (effectiveType(facts.types)) {
        case WindowType::normal: case WindowType::unknown: layer = WindowLayer::normal; break;
        case WindowType::dialog: layer = facts.state.modal ? WindowLayer::modal : WindowLayer::normal; break;
        case WindowType::desktop: return WindowLayer::desktop;
        case WindowType::dock: return WindowLayer::dock;
        case WindowType::toolbar: case WindowType::utility: layer = WindowLayer::floating; break;
        case WindowType::splash: return WindowLayer::splash;
        case WindowType::notification: return WindowLayer::notification;
        case WindowType::menu: case WindowType::dropdownMenu: case WindowType::popupMenu:
        case WindowType::combo: return WindowLayer::menu;
        case WindowType::tooltip: return WindowLayer::tooltip;
        case WindowType::dnd: case WindowType::kdeOverride: return WindowLayer::popup;
    }
    // Stacking states move an otherwise ordinary window out of the ordinary layer; desktop
    // widgets kept below everything are no more walkable than the desktop itself.
    if (layer == WindowLayer::normal) {
        // Only layer 0 reaches these tests, so a modal dialog or a utility window keeps its layer
        // whatever its stacking state. Above wins when both are set.
        if (facts.state.above) return WindowLayer::floating;
        if (facts.state.below) return WindowLayer::below;
    }
    return layer;
}

bool windowOnscreen(const WindowFacts& facts) {
    // Window managers differ in which of these they use for minimised windows and for
    // windows on other desktops, so any one of them hides the window.
    if (!facts.viewable || facts.iconic || facts.state.hidden || facts.state.shaded) return false;
    // The desktops are compared only when both are known; a window missing either number is not
    // hidden on that ground.
    if (facts.desktop && *facts.desktop != kAllDesktops && facts.currentDesktop &&
        *facts.desktop != *facts.currentDesktop)
        return false;
    return true;
}

double windowAlpha(std::optional<std::uint32_t> opacity) {
    if (!opacity) return 1.0;
    // The divisor is the largest 32-bit value, so full opacity gives exactly 1.0 and 0 gives 0.0.
    return static_cast<double>(*opacity) / 4294967295.0;
}

Rect frameBounds(Point clientOrigin, double width, double height, double borderWidth,
                 std::optional<Extents> frame, std::optional<Extents> inner) {
    // The client origin lies inside the border, so the outer corner is one border width up and
    // left, and the size grows by two.
    double x = clientOrigin.x - borderWidth, y = clientOrigin.y - borderWidth;
    double w = width + 2 * borderWidth, h = height + 2 * borderWidth;
    if (inner) {
        // Client-side decorations: the shadow margin lies inside the client.
        const auto [l, r, t, b] = *inner;
        // Margins that would leave no area are ignored. With no border, a client 800 wide with 20
        // on each side becomes 760 wide and starts 20 further right. The inner margin also takes
        // precedence: when it is given, `frame` is not used.
        if (l + r < w && t + b < h) {
            x += static_cast<double>(l);
            y += static_cast<double>(t);
            w -= static_cast<double>(l + r);
            h -= static_cast<double>(t + b);
        }
    } else if (frame) {
        const auto [l, r, t, b] = *frame;
        x -= static_cast<double>(l);
        y -= static_cast<double>(t);
        w += static_cast<double>(l + r);
        h += static_cast<double>(t + b);
    }
    return Rect(x, y, w, h);
}

std::optional<std::vector<std::uint32_t>> words32(const PropertyView& property, std::uint32_t type,
                                                  std::size_t minCount, std::size_t maxCount) {
    // Type 0 marks a missing property and is refused by itself, since a caller's `type` of 0 would
    // otherwise match it.
    if (property.type == 0 || property.type != type || property.format != 32) return std::nullopt;
    if (property.bytes.size() % 4 != 0) return std::nullopt;
    const std::size_t count = property.bytes.size() / 4;
    if (count < minCount || count > maxCount) return std::nullopt;
    std::vector<std::uint32_t> words(count);
    // The bytes are copied because a byte span need not be aligned for 32-bit reads.
    if (count > 0) std::memcpy(words.data(), property.bytes.data(), count * 4);
    return words;
}

std::optional<std::uint32_t> word32(const PropertyView& property, std::uint32_t type) {
    auto words = words32(property, type, 1, 1);
    if (!words) return std::nullopt;
    return words->front();
}

std::optional<Extents> extentsOf(const PropertyView& property, std::uint32_t cardinalType) {
    auto words = words32(property, cardinalType, 4, 4);
    if (!words) return std::nullopt;
    constexpr std::uint32_t kLargest = 1u << 16;  // no decoration is wider than a screen
    Extents e{};
    for (std::size_t i = 0; i < 4; ++i) {
        // One value above 65536 discards all four, so a caller gets a complete set or none.
        if ((*words)[i] > kLargest) return std::nullopt;
        e[i] = (*words)[i];
    }
    return e;
}

}  // namespace quillbox::platform
