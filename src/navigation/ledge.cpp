/*
 * Gives footings and ledges their text form and finds windows by id. Writing and parsing a footing
 * share one table, so each name that comes out can be read back.
 */
#include "navigation/footing.h"
#include "navigation/ledge.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace quillbox {

namespace {
// Indexed by the enumerator's value, so the order must follow the declaration of Footing; a case
// inserted only there would shift the names after it.
constexpr std::array<std::string_view, 7> kFootingNames{"dock", "lower", "shelf", "wall", "upper", "air", "held"};
}

std::string_view rawValue(Footing footing) { return kFootingNames[static_cast<std::size_t>(footing)]; }

std::optional<Footing> footingFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kFootingNames.size(); ++i) {
        if (kFootingNames[i] == raw) return static_cast<Footing>(i);
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, Footing footing) { return out << rawValue(footing); }

const Ledge* findWindow(std::span<const Ledge> windows, std::uint32_t id) {
    const auto found = std::find_if(windows.begin(), windows.end(), [&](const Ledge& w) { return w.id == id; });
    // The pointer leads into the caller's list and is good only as long as that storage is.
    return found == windows.end() ? nullptr : &*found;
}

std::ostream& operator<<(std::ostream& out, const Ledge& ledge) {
    return out << "Ledge(" << ledge.id << ", " << ledge.frame << ", " << ledge.fraction << ')';
}

}  // namespace quillbox
