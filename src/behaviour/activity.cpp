/*
 * Gives an activity its lower-case name, for callers and for streams, by using the enum value as
 * an index into a table.
 */
#include "behaviour/activity.h"

#include <array>
#include <ostream>

namespace quillbox {

namespace {
// Order and count must match the enumerators of Activity: eat is 9 and finds the tenth entry.
constexpr std::array<std::string_view, 15> kNames{"idle", "sit",  "roll", "roam", "follow",
                                                  "rest", "stretch", "sleep", "feed", "eat",
                                                  "home", "held", "climb", "leap", "fall"};
}

std::string_view name(Activity activity) { return kNames[static_cast<std::size_t>(activity)]; }

std::ostream& operator<<(std::ostream& out, Activity activity) { return out << name(activity); }

}  // namespace quillbox
