// A lunge of a climbing pet along its wall.
#pragma once

namespace quillbox {

struct GripJump {
    double distance = 0;   // signed length along the wall, positive upwards
    double duration = 0;   // seconds from the end of the wind-up to the end of the lunge
    double gravity = 0;    // the pet's gravity at the time of the lunge
    double elapsed = 0;    // starts negative: a short wind-up

    // The air weight of the lunge: it rises over the first 28 % and, for a lunge downwards,
    // falls again over the last 32 %.
    [[nodiscard]] double reach() const;

    bool operator==(const GripJump&) const = default;
};

}  // namespace quillbox
