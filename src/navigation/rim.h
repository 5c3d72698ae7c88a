// One walkable, unhidden stretch of a window edge.
#pragma once

#include "model/geometry.h"
#include "navigation/footing.h"
#include "navigation/ledge.h"

namespace quillbox {

struct Rim {
    Ledge w;                        // the window
    Footing edge = Footing::lower;  // lower or upper; shelf only for the start stretch of a pet on a shelf
    ClosedRange x;                  // where the pet's centre may stand
    double y = 0;                   // the stand height on that edge

    bool operator==(const Rim&) const = default;
};

}  // namespace quillbox
