// What the pet is doing. The stored index is the case's position (0 ... 14).
#pragma once

#include <iosfwd>
#include <string_view>

namespace quillbox {

enum class Activity {
    idle, sit, roll, roam, follow, rest, stretch, sleep, feed, eat, home, held, climb, leap, fall,
};

std::string_view name(Activity activity);
std::ostream& operator<<(std::ostream& out, Activity activity);

}  // namespace quillbox
