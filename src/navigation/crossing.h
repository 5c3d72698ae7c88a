// One planned leap from the surface the pet stands on to another window's edge.
#pragma once

#include "model/geometry.h"
#include "navigation/footing.h"
#include "navigation/ledge.h"

namespace quillbox {

struct Crossing {
    Ledge window;                   // the landing window
    Footing edge = Footing::lower;  // the landing edge, lower or upper
    double start = 0;               // take-off x
    double base = 0;                // stand height at take-off
    double rise = 0;                // climbed up (positive) or down (negative) the wall before leaping
    Point end;                      // landing x and the landing rim's stand height
    double arc = 0;                 // apex height above the higher of take-off and landing

    bool operator==(const Crossing&) const = default;
};

}  // namespace quillbox
