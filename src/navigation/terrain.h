// The pet's screen as a place to move over: the window list front to back, the screen
// rectangle and the pet's scale. It answers where the pet can stand without being hidden
// and plans routes over those stretches. It holds a view of the window list, so it lives
// no longer than the list it was made from; everything here is read-only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "model/geometry.h"
#include "navigation/footing.h"
#include "navigation/ledge.h"
#include "navigation/rim.h"
#include "navigation/route_step.h"

namespace quillbox {

// The area the pet's centre keeps to on a screen: inset by 96 s left and right, 84 s at
// the bottom and 94 s at the top, never of negative size.
[[nodiscard]] Rect petBounds(const Rect& screen, double scale);

// Whether one of the stretches holds every one of the xs.
[[nodiscard]] bool anyHolds(std::span<const ClosedRange> stretches, std::initializer_list<double> xs);

// Where the pet stands when a route is planned.
struct Stand {
    Footing footing = Footing::dock;
    Point center;
    std::optional<Ledge> focus;   // the window the pet stands on or last used
};

struct Terrain {
    std::span<const Ledge> windows;   // front to back
    Rect screen;
    double scale = 1;

    [[nodiscard]] Rect bounds() const { return petBounds(screen, scale); }
    [[nodiscard]] double dockY() const { return screen.minY() + 84 * scale; }

    // The walkable x-range on a window, ignoring what is in front of it: none for a window
    // not taller than 30 points or one that leaves no room inside the bounds.
    [[nodiscard]] std::optional<ClosedRange> span(const Ledge& on) const;

    // The stand height on the top edge (upper) or the bottom edge (any other footing).
    [[nodiscard]] double edgeHeight(Footing edge, const Ledge& on) const;

    // A window the pet can get onto from the Dock: walkable, its bottom between half a point
    // below and 180 s above the screen's bottom, and 178 s of room above that bottom.
    [[nodiscard]] bool boardable(const Ledge& window) const;

    // The stretches of one edge (upper: the top edge; any other footing: the bottom edge)
    // where the pet can stand unhidden, left to right. A window in front hides the edge
    // when it reaches below edge y + rise + 56 s and above edge y - below; it takes away
    // its own width plus 36 s on either side. The window is looked up by id.
    [[nodiscard]] std::vector<ClosedRange> visibleRims(const Ledge& of, Footing edge, double rise,
                                                       double below) const;

    // The first step of the cheapest way from where the pet stands (or from the Dock) to
    // the target window, ending near aim; none without a way, or when the pet is there.
    [[nodiscard]] std::optional<RouteStep> route(const Stand& from, const Ledge& to, Point aim,
                                                 const std::vector<std::uint32_t>& visited, bool fromDock) const;

    // The end of the visible stretch under x on a window edge, left for a negative side;
    // x itself when no stretch holds it.
    [[nodiscard]] double scoutLimit(const Ledge& on, Footing footing, double x, double side) const;
};

}  // namespace quillbox
