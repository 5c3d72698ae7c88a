// A candidate jump the pet could make on its own, with its price.
#pragma once

#include "navigation/crossing.h"

namespace quillbox {

struct JumpOption {
    Crossing hop;
    double effort = 0;   // points; lower is preferred

    bool operator==(const JumpOption&) const = default;
};

}  // namespace quillbox
