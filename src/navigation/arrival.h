// What a walk turns into when the pet reaches its goal.
#pragma once

#include <cstdint>

namespace quillbox {

struct Arrival {
    enum class Kind { board, climb, pause };

    Kind kind = Kind::pause;
    std::uint32_t window = 0;   // the window to board or climb; 0 for a pause

    static constexpr Arrival board(std::uint32_t window) { return {Kind::board, window}; }
    static constexpr Arrival climb(std::uint32_t window) { return {Kind::climb, window}; }
    static constexpr Arrival pause() { return {}; }

    bool operator==(const Arrival&) const = default;
};

}  // namespace quillbox
