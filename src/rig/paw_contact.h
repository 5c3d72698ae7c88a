// The short moment when the paws meet a surface hard (a landing, the touchdown of a swat jump,
// the end of a hunting pounce), and how it pulls the silhouette and the legs into a landing shape.
#pragma once

#include <array>

namespace quillbox {

struct Drawing;
struct Leg;
struct Pose;

struct PawContact {
    // The order indexes the timing table in paw_contact.cpp.
    enum class Style { leap, running, swat, hunt };

    double time = 0;   // seconds relative to touchdown; negative before it
    double power = 0;  // strength of the impact, 0...1
    Style style = Style::leap;
    double travel = 0;  // how far the body has moved over the planted paws since touchdown, pet points

    // Seconds from touchdown until the contact has run out.
    [[nodiscard]] double duration() const;
    // Rises from 0 at -lead to 1, holds, and falls back to 0 at the duration.
    [[nodiscard]] double weight() const;
    // Pulls drawing and legs toward the landing shape by weight(); nothing when the weight is 0.
    void apply(Drawing& drawing, std::array<Leg, 4>& legs, const Pose& pose, bool dog, bool monkey) const;

    bool operator==(const PawContact&) const = default;
};

}  // namespace quillbox
