// A window call under way: the pet makes its way over windows to a point inside one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/geometry.h"
#include "navigation/ledge.h"

namespace quillbox {

struct WindowCall {
    // The take-off or scouting point being walked to, with the window list and aim x it was planned for.
    struct Approach {
        double x = 0;
        std::vector<Ledge> windows;
        double aim = 0;
        bool operator==(const Approach&) const = default;
    };

    std::uint32_t window = 0;              // the target window; fixed for the life of the call
    Point relative;                        // the invitation point relative to the target's frame origin
    double ready = 0;                      // pet-clock time before which no step is taken
    double walkBalance = 0;                // walk credit left, points; negative after a cut-short walk
    bool continuing = false;               // renewed by a quick repeated invitation; the next walk is brisk
    int attempts = 16;                     // steps left
    std::optional<double> scoutSide;       // -1 or +1 while scouting towards one end of the stretch
    std::optional<double> inspectingSince; // when the pet began to look towards the target after scouting
    double invitedAt = 0;                  // time of the call or of its latest repeated probe
    int misses = 0;
    int invitations = 1;                   // invitations since the last progress, at most 8
    std::optional<Approach> approach;
    std::vector<std::uint32_t> visited;    // windows leapt away from during this call

    bool operator==(const WindowCall&) const = default;
};

}  // namespace quillbox
