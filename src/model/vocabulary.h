// The built-in pets and the user's liveliness setting. Their integer raw values are
// what the settings store ("kind", "activityLevel").
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillbox {

enum class PetKind : int { blackCat = 0, whiteDog = 1 };

inline constexpr std::array<PetKind, 2> allPetKinds{PetKind::blackCat, PetKind::whiteDog};

constexpr std::optional<PetKind> petKindFromRaw(long long raw) {
    if (raw == 0) return PetKind::blackCat;
    if (raw == 1) return PetKind::whiteDog;
    return std::nullopt;
}

constexpr int rawValue(PetKind kind) { return static_cast<int>(kind); }

// The name the settings window and the shell show for a built-in pet.
constexpr std::string_view title(PetKind kind) {
    return kind == PetKind::blackCat ? std::string_view("NUPO") : std::string_view("白狗");
}

enum class ActivityLevel : int { active = 0, quiet = 1 };

inline constexpr std::array<ActivityLevel, 2> allActivityLevels{ActivityLevel::active, ActivityLevel::quiet};

constexpr std::optional<ActivityLevel> activityLevelFromRaw(long long raw) {
    if (raw == 0) return ActivityLevel::active;
    if (raw == 1) return ActivityLevel::quiet;
    return std::nullopt;
}

constexpr int rawValue(ActivityLevel level) { return static_cast<int>(level); }

}  // namespace quillbox
