// How much of the pet one pose shows from the front, the side and behind, plus the flank: the
// part of a four-footed posture that the turn does not explain. Patches, accessories and back
// patterns fade and cross-fade by these weights.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillbox {

struct Pose;

struct PetViewWeights {
    double front = 1;  // front + side + back = 1, each 0...1
    double side = 0;
    double back = 0;
    double flank = 0;  // 0...front

    PetViewWeights() = default;
    explicit PetViewWeights(const Pose& pose);

    // The opacity of something shown in the listed views ("front", "side", "back"): the sum of
    // their weights, clamped to 0...1. Absent: every view, 1.
    [[nodiscard]] double alpha(const std::optional<std::vector<std::string>>& views) const;
};

}  // namespace quillbox
