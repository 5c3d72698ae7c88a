// One leg of a solved rig, in the pet frame.
#pragma once

#include "model/geometry.h"

namespace quillbox {

struct Leg {
    bool rear = false;  // hind leg
    Point root{};       // where the leg leaves the body
    Point heel{};       // the middle joint
    Point toe{};        // the paw
    double load = 0;    // weight the paw carries, 0...1
    double width = 0;   // thickness of the paw, points
    double pad = 0;     // how much of the paw pad shows
    double floor = 0;   // how flat the paw stands on the floor, 0...1
    double curl = 0;    // curl of the toes, radians

    bool operator==(const Leg&) const = default;
};

}  // namespace quillbox
