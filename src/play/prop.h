// The kinds of play the palette offers: the pet's food, its rolling toy and its air toy. The
// raw values are the palette's tags.
#pragma once

#include <array>
#include <optional>

namespace quillbox {

enum class Prop : int { food = 0, roll = 1, air = 2 };

inline constexpr std::array<Prop, 3> allProps{Prop::food, Prop::roll, Prop::air};

// The kind for a raw value, or nothing for any integer but 0, 1 and 2.
constexpr std::optional<Prop> propFromRaw(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<Prop>(raw);
}

}  // namespace quillbox
