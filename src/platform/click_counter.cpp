/*
 * Measures a press against the stored previous one alone, then stores it, so a run may drift.
 */
#include "platform/click_counter.h"

#include <cmath>

namespace quillbox::platform {

int ClickCounter::press(std::uint32_t button, Point where, double t) {
    const double elapsed = t - time_;
    // A time earlier than the last press starts a new run.
    const bool continues = count_ > 0 && button == button_ && elapsed >= 0 && elapsed <= interval_ &&
                           std::fabs(where.x - where_.x) <= distance_ && std::fabs(where.y - where_.y) <= distance_;
    count_ = continues ? count_ + 1 : 1;
    button_ = button;
    where_ = where;
    time_ = t;
    return count_;
}

}  // namespace quillbox::platform
