// The first step of a planned route over window edges.
#pragma once

#include <variant>

#include "navigation/crossing.h"
#include "navigation/ledge.h"

namespace quillbox {

namespace route {
struct Board {    // from the Dock onto that window's bottom edge at x
    Ledge window;
    double x = 0;
    bool operator==(const Board&) const = default;
};
struct Climb {    // up from the bottom edge of the pet's window to its top edge at x
    double x = 0;
    bool operator==(const Climb&) const = default;
};
struct Jump {     // a leap to another window's edge
    Crossing crossing;
    bool operator==(const Jump&) const = default;
};
}  // namespace route

struct RouteStep {
    using Board = route::Board;
    using Climb = route::Climb;
    using Jump = route::Jump;

    std::variant<Board, Climb, Jump> step;

    // Where the pet takes off: the board or climb x, or the crossing's start.
    [[nodiscard]] double takeoff() const {
        if (const auto* b = std::get_if<Board>(&step)) return b->x;
        if (const auto* c = std::get_if<Climb>(&step)) return c->x;
        return std::get<Jump>(step).crossing.start;
    }

    bool operator==(const RouteStep&) const = default;
};

}  // namespace quillbox
