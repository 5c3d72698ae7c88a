// A trip the pet makes on its own between surfaces.
#pragma once

#include <optional>

#include "model/geometry.h"
#include "navigation/footing.h"
#include "navigation/ledge.h"

namespace quillbox {

struct Excursion {
    std::optional<Ledge> source;     // the window left; none when the trip starts on the Dock
    Footing edge = Footing::dock;    // the footing left: dock, lower or upper
    std::optional<Ledge> target;     // the window landed on; none when the trip ends on the Dock
    Footing landing = Footing::lower;
    double start = 0;                // take-off x; the pet first walks there
    Point end;                       // landing x and the landing edge's stand height
    double arc = 0;                  // clearance of the leap's apex
    double gripOffset = 0;           // climb on the source's side first: positive up, negative down
    bool gripEntry = false;          // enter the target by climbing its side instead of leaping
    double ready = 0;                // pet-clock time before which the pet waits at start

    // A trip between the two edges of one window (two missing windows count as the same).
    [[nodiscard]] bool sameWindow() const {
        if (edge == Footing::dock || landing == Footing::dock) return false;
        if (source.has_value() != target.has_value()) return false;
        return !source || source->id == target->id;
    }

    bool operator==(const Excursion&) const = default;
};

}  // namespace quillbox
