/*
 * Turns a pose into view weights that share out a total of 1. The constructor settles back first,
 * gives side a part of what back leaves, and front takes the remainder; alpha then adds up the
 * weights of the views asked for.
 */
#include "art/pet_view_weights.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "rig/pose.h"

namespace quillbox {

PetViewWeights::PetViewWeights(const Pose& p) {
    const double m = std::max({p.walk, p.onPaws, p.meal, p.launchStance});
    const double low = clamp(p.lie + p.crawl + p.stretch);
    double f = mix(m, 1, low);
    f = mix(f, 1, std::max(p.air, p.huntAir));
    f = f * (1 - p.lift) * (1 - p.fall);
    if (p.contact) f = mix(f, p.contact->style == PawContact::Style::swat ? 0 : 1, p.contact->weight());
    back = ease((p.backView() - 0.15) / 0.7);
    side = ease((std::fabs(p.turn) * f - 0.16) / 0.68) * (1 - back);
    front = (1 - back) - side;
    // With back 0, f 1 and turn 0.5, side is ease(0.5) and flank takes all the rest, equal to
    // front.
    flank = clamp(ease((f - 0.16) / 0.68) * (1 - back) - side, 0, front);
}

double PetViewWeights::alpha(const std::optional<std::vector<std::string>>& views) const {
    // An absent list means full opacity, whereas an empty one adds nothing and gives 0.
    if (!views) return 1;
    auto has = [&](const char* name) { return std::find(views->begin(), views->end(), name) != views->end(); };
    double sum = 0;
    if (has("front")) sum += front;
    if (has("side")) sum += side;
    if (has("back")) sum += back;
    return clamp(sum);
}

}  // namespace quillbox
