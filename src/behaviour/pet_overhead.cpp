// Double-clicks in other applications above the pet's head: a swat jump, a reach that
// can turn into teasing, or nothing.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

namespace {
constexpr double tolerance = 0.000001;
}

// Distances are in screen points divided by scale. For a standing pet the bands above its center
// are 58 to 245 for a swat, up to 360 for a reach, and ignore beyond that. An empty result differs
// from ignore: playAbove returns false for the first and true for the second.
std::optional<Pet::OverheadAction> Pet::overheadAction(Point p) const {
    const double s = scale;
    // How much lower the head is than standing.
    const double lowered = std::max({48 * std::max(pose.lie, pose.crawl), 17 * pose.seated, 33 * pose.onPaws});
    if (!screen.contains(p) || std::fabs(p.x - center.x) > 68 * s + tolerance) return std::nullopt;
    const double dy = p.y - center.y;
    // Lying fully down lowers the head by 48, so the nearest accepted click drops from 58 to 10
    // units above the center.
    if (dy < std::max(58 - lowered, 8.0) * s - tolerance) return std::nullopt;
    if (dy <= 245 * s + tolerance) return OverheadAction::swat;
    if (dy <= 360 * s + tolerance) return OverheadAction::reach;
    return OverheadAction::ignore;
}

bool Pet::playAbove(Point p) {
    const auto action = overheadAction(p);
    if (!action) return false;
    if (*action == OverheadAction::ignore) return true;
    if (!onSurface() || pose.huntAir != 0 || food || manualSleep) return false;
    engage();
    const double t = now();
    // With under 8 units of headroom a jump has no space, so a look and a tap stand in for it.
    if (bounds().maxY() - center.y < 8 * scale) {
        if (activity == Activity::sleep) wake();
        tapTime = t;
        lookAt(p, 1.1);
        return true;
    }
    // During a jump the click is kept for later; a further click overwrites it.
    if (play) {
        buffered = std::nullopt;
        play->again = p;
        return true;
    }
    if (*action == OverheadAction::reach) {
        teaseAbove(p);
    } else {
        startSwat(p);
    }
    return true;
}

void Pet::teaseAbove(Point p) {
    if (turnAt || tease.upset) return;
    const double t = now();
    // Clicks at 10, 13 and 18 s count 1, 2, then 1 again, as the last gap exceeds 4 s.
    const int misses = t - tease.last < 4 ? tease.misses + 1 : 1;
    if (!tease.started) {
        const Activity resume =
            activity == Activity::sit ? Activity::sit : activity == Activity::rest ? Activity::rest : Activity::idle;
        interrupt(1.8);
        holdForLure = false;
        tease.resume = resume;
        pose.whirl = 0;
        startReach(p);
    } else {
        tease.queued = p;
    }
    tease.misses = misses;
    tease.last = t;
    tease.upset = mind.frustrated(misses);
}

void Pet::startSwat(Point p) {
    const double s = scale;
    const double t = now();
    const double dxU = (p.x - center.x) / s;
    const double crouch = std::max({pose.lie, pose.seated, pose.roll, pose.stretch, pose.onPaws});
    const double headroom = bounds().maxY() - center.y;
    interrupt(1.4);
    holdForLure = false;
    afterStep = 0;
    const double side = dxU == 0 ? facing : (dxU < 0 ? -1 : 1);
    pose.side = side;
    // The jump covers 36% of the distance, held between 22 and 46 units: 100 units up gives 36,
    // 200 gives 46. Headroom then caps it.
    const double riseU = 0.36 * (p.y - center.y) / s;
    const double h = riseU > 22 ? std::min(46.0, riseU) : 22;
    const double height = std::min(h * s, headroom);
    const double prep = 0.24 + 0.23 * crouch;
    focusPoint = p;
    lookUntil = t + 1.25;
    earTime = t;
    // Up and down under the pet's gravity of 1480 s points per second squared.
    const double duration = 2 * std::sqrt(std::max(0.0, 2 * height / (1480 * s)));
    // At scale 1 a height of 36 gives 2 * sqrt(72 / 1480), about 0.44 s in the air.
    play = PlayJump{height, prep, duration, 0, 0, std::nullopt};
}

}  // namespace quillbox
