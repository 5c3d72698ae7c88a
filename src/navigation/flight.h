// A leap under way and what it is for.
#pragma once

#include <cstdint>
#include <variant>

#include "model/geometry.h"
#include "navigation/footing.h"
#include "navigation/ledge.h"

namespace quillbox {

// The cases of LeapKind, at namespace scope so that the variant can be default-constructed.
namespace leap {
struct Board {      // from the Dock onto the bottom edge of that window
    std::uint32_t window = 0;
    bool operator==(const Board&) const = default;
};
struct Bound {      // a hop along the surface, landing on that footing
    Footing footing = Footing::dock;
    bool operator==(const Bound&) const = default;
};
struct Crossing {   // onto that edge of that window
    Ledge window;
    Footing edge = Footing::lower;
    bool operator==(const Crossing&) const = default;
};
struct Snack {      // down by the served food
    bool operator==(const Snack&) const = default;
};
struct ToDock {     // an excursion down to the Dock
    bool operator==(const ToDock&) const = default;
};
}  // namespace leap

struct LeapKind {
    using Board = leap::Board;        // from the Dock onto the bottom edge of that window
    using Bound = leap::Bound;        // a hop along the surface, landing on that footing
    using Crossing = leap::Crossing;  // onto that edge of that window
    using Snack = leap::Snack;        // down by the served food
    using ToDock = leap::ToDock;      // an excursion down to the Dock

    std::variant<Board, Bound, Crossing, Snack, ToDock> value;

    static LeapKind board(std::uint32_t window) { return {Board{window}}; }
    static LeapKind bound(Footing footing) { return {Bound{footing}}; }
    static LeapKind crossing(const Ledge& window, Footing edge) { return {Crossing{window, edge}}; }
    static LeapKind snack() { return {Snack{}}; }
    static LeapKind toDock() { return {ToDock{}}; }

    template <class Case>
    [[nodiscard]] bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    [[nodiscard]] const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const LeapKind&) const = default;
};

// The arc: with tau = max(0, elapsed - prep) the centre is
// (origin.x + dx * min(1, tau / duration), origin.y + velocity * tau - g * tau^2 / 2).
struct Flight {
    LeapKind kind;
    Footing from = Footing::dock;   // the footing the pet took off from
    Point origin;                   // the pet's centre at take-off
    double dx = 0;                  // horizontal distance to the landing, signed
    double velocity = 0;            // upward speed at the end of the crouch
    double duration = 0.05;         // airborne seconds, at least 0.05
    double prep = 0;                // the crouch before leaving the surface, seconds
    double elapsed = 0;             // since the launch

    bool operator==(const Flight&) const = default;
};

}  // namespace quillbox
