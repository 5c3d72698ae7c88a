// What the pet does on its own when nobody plays with it: active solo play (outings,
// jumps, naps, peeks, excursions and rim runs), pottering on a window, and the small
// gestures and walks of the quiet level. Every random choice is one draw of the pet's
// stream, taken in the order written here.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Chooses, from clocks, energy and free room, what an unattended pet does next, and starts it by
// setting an activity, a goal and an outing for the frame update to carry out. Active play, play
// under cover and the quiet level share daily.nextExplore as their pacing clock. Exertion builds
// up with active play and is cleared by its nap, while the quiet level works toward a nap time
// fixed in advance. Many draws sit behind conditions, so moving a check shifts the draws that
// follow.
bool Pet::readyForSoloToy() {
    const double t = now();
    if (activityLevel != ActivityLevel::active || t < daily.nextToy) return false;
    const double since = t - daily.lastEngagement;
    if (!daily.night) {
        if (!(since > 15 && mind.energy > 0.48)) return false;
    } else if (!(mind.energy > 0.38 && (awakeTime() ? since > 15 : since > 52))) {
        return false;
    }
    if (!readyToExplore()) return false;
    const auto sp = soloSpan();
    // One side must offer 150 scaled units; otherwise the question is put off for 5 seconds.
    if (!sp || std::max(center.x - sp->lower, sp->upper - center.x) < 150 * scale) {
        daily.nextToy = t + 5;
        return false;
    }
    const double u1 = draw();
    const double u2 = draw();
    // By day u1 = 0.5 puts the next toy 51.5 seconds away, at night 76.5.
    daily.nextToy = t + (daily.night ? 65 : 40) + 23 * u1;
    daily.nextExplore = t + 7 + 3 * u2;
    daily.exertion += 1.25;
    return true;
}

// Tries nap, excursion, window pause, rim run, calm pause and playful choice in that order; the
// first that starts ends the call with true. False means nothing was started.
bool Pet::playOnOwn() {
    const double s = scale;
    const double t = now();
    if (daily.night && !awakeTime()) return false;
    if (!(t - daily.lastEngagement > 5.5 && t >= daily.nextExplore && readyToExplore())) return false;
    // Set before the span is looked up, so a pet without one waits 8 seconds before the next try.
    daily.nextExplore = t + 8;
    const auto sp = soloSpan();
    if (!sp) return false;

    // A nap when tired.
    bool nap = false;
    if (footing == Footing::dock && dockPlayAfter > t && daily.exertion > 1.5) nap = draw() < 0.27;
    // With energy 0.5 the nap is certain from exertion 7.5 on. The dock draw above can bring it
    // earlier, but is taken only past exertion 1.5.
    if (!nap) nap = daily.exertion >= 2 * mind.energy + 6.5;
    if (nap) {
        sleep(false);
        const double u = draw();
        // Written after sleep(), so this length stands: 7 to 13 seconds, 6 more at night. The toy
        // clock then waits at least 6 seconds beyond it.
        remaining = 7 + 6 * u + (daily.night ? 6 : 0);
        daily.exertion = 0;
        daily.nextToy = std::max(daily.nextToy, t + remaining + 6);
        return true;
    }

    if (tryExcursion()) return true;

    if (onWindowFooting() && daily.exertion > 0) {
        // About 16 in 100 draws stop here: roughly 10 peer over the edge and 6 sit and look up to
        // one side. Zero exertion, as right after a nap, skips the draw.
        if (draw() < 0.16) {
            if (draw() < 0.6) {
                peerOverEdge();
            } else {
                sit();
                const double a = draw();
                const double b = draw();
                lookAt(center + Point{a < 0.5 ? -128.0 : 128.0, 48 + 68 * b} * s, 1.7);
            }
            daily.nextExplore = t + 3.5 + 3.2 * draw();
            return true;
        }
    }

    if (startRimRun(*sp)) return true;

    // A calm pause.
    if (daily.exertion > 0 && !mind.chance(LifeCue::idle, 0.81, t)) {
        if (onWindowFooting() && pose.lie > 0.8) {
            peerOverEdge();
        } else if (draw() < 0.48) {
            washFace();
        } else {
            stretch(false);
        }
        daily.exertion += 0.35;
        daily.nextExplore = t + 5 + 3 * draw();
        return true;
    }

    // A playful choice.
    const double left = center.x - sp->lower;
    const double right = sp->upper - center.x;
    const double room = std::max(left, right);
    const double headroom = bounds().maxY() - center.y;
    // One draw serves twice: it picks between jump and walk here, and above 0.89 it turns a walk
    // into a roll below. With headroom, room and energy 1, that makes about 20% jumps, 69% walks
    // and 11% rolls.
    const double q = draw();
    const bool high = headroom >= 36 * s;
    const bool roomy = room >= 95 * s;
    bool walk = false;
    if (high && roomy) {
        if (q < 0.2 * mind.energy) {
            jumpOnOwn();
        } else {
            walk = true;
        }
    } else if (high) {
        if (q < 0.55) {
            jumpOnOwn();
        } else {
            rollOver();
        }
    } else if (roomy) {
        walk = true;
    } else {
        rollOver();
    }
    if (walk) {
        if (q > 0.89) {
            rollOver();
        } else {
            double dir = draw() < 0.7 ? -facing : facing;
            const double dist = (190 + 220 * draw()) * (0.85 + 0.15 * mind.energy) * s;
            const double roomDir = dir < 0 ? left : right;
            // Turns round when the chosen side is much too short. Wanting 300 with 100 on the left
            // and 250 on the right, a leftward walk meets 100 < 187.5 and becomes a rightward one
            // of 250.
            if (roomDir < 0.75 * std::min(room, dist)) dir = -dir;
            const double walkLength = std::min(dir < 0 ? left : right, dist);
            const double x = clamp(center.x + dir * walkLength, sp->lower, sp->upper);
            interrupt(5);
            activity = Activity::roam;
            goal = Point{x, center.y};
            const double c = draw();
            Outing kind;
            // A chase needs headroom, a walk over 155 scaled units and a different outing last
            // time. Otherwise stroll and prowl alternate, and c decides only when the last outing
            // was neither: at curiosity 0.5 a prowl needs c above 0.63.
            if (high && walkLength > 155 * s && c < 0.38 * mind.energy && lastOuting != Outing::chase) {
                kind = Outing::chase;
            } else if (lastOuting == Outing::prowl) {
                kind = Outing::stroll;
            } else if (lastOuting == Outing::stroll) {
                kind = Outing::prowl;
            } else {
                kind = c > 0.81 - 0.36 * mind.curiosity ? Outing::prowl : Outing::stroll;
            }
            outing = kind;
            lastOuting = kind;
            earTime = t;
            focusPoint = goal;
            lookUntil = t + 0.75;
        }
    }
    daily.exertion += 0.88 + 0.35 * draw();
    daily.nextToy = std::max(daily.nextToy, t + 6);
    const double u = draw();
    daily.nextExplore = t + (onWindowFooting() ? 5.5 + 3 * u : 8.5 + 5 * u) + (daily.night ? 4 : 0);
    return true;
}

void Pet::peerOverEdge() {
    rest();
    peekingSince = now();
    lookAt(center + Point{64 * facing, -103} * scale, 2.15);
    remaining = 4;
}

void Pet::jumpOnOwn() {
    const double u = draw();
    startSwat(center + Point{32 * facing, 68 + 30 * u} * scale);
    soloJump = true;
}

void Pet::playUnderCover() {
    const double t = now();
    if (!free || holdForLure || !(t - daily.lastEngagement > 10) || t < daily.nextExplore ||
        !(footing == Footing::lower || footing == Footing::upper) || !focus)
        return;
    if (!awakeTime()) {
        // While the pet is not awake only a nap can follow, after 26 seconds without engagement;
        // nextExplore is left alone, so the check repeats with each call.
        if (t - daily.lastEngagement > 26) sleep(false);
        return;
    }
    daily.nextExplore = t + 12 + 10 * draw();
    const Ledge window = *focus;
    const std::optional<ClosedRange> under = stretchUnder(window, footing);
    if (under && draw() < 0.52) {
        const double lo = under->lower;
        const double hi = under->upper;
        const double room = std::max(center.x - lo, hi - center.x);
        // Too little room falls through to the tap below, though the draw has been spent.
        if (room > 95 * scale) {
            const double d = std::min((73 + 91 * draw()) * scale, room);
            const double dir = hi - center.x < center.x - lo ? -1 : 1;
            interrupt(5);
            activity = Activity::roam;
            goal = Point{center.x + dir * d, center.y};
            outing = Outing::stroll;
            earTime = t;
            return;
        }
    }
    tapTime = t;
    lookAt(center + Point{55 * facing, -70} * scale, 1.1);
}

void Pet::quietStep() {
    const double s = scale;
    const double t = now();
    if (!(t - daily.lastEngagement > 8) || t < daily.nextExplore || pending || !readyForSoloAction()) return;
    const bool sleepy = daily.low || (daily.night && t >= daily.alertUntil);
    // Zero means no nap is planned yet. The time is set 17 to 29 seconds ahead when sleepy and 33
    // to 52 otherwise, and quietMove() reads it to tell whether to settle in.
    if (quietNapAt == 0) {
        const double u = draw();
        quietNapAt = t + (sleepy ? 17 + 12 * u : 33 + 19 * u);
    }
    if (t >= quietNapAt) {
        sleep(false);
        return;
    }
    const double base = sleepy ? 11 : 7;
    const double gap = sleepy ? 52 : 18;
    if (!sleepy && t - daily.lastEngagement > 15 && t >= quietTripAfter && quietNapAt - t > 6 && tryExcursion())
        return;
    daily.nextExplore = t + base + 6 * draw();
    if (!daily.low && t >= quietMoveAt) {
        // Read before quietMoveAt is overwritten, since zero marks the first move. The clock
        // advances even when quietMove() refuses, and the call then falls through to a gesture.
        const bool first = quietMoveAt == 0;
        quietMoveAt = t + gap + 14 * draw();
        if (quietMove(first)) return;
    }

    std::vector<QuietGesture> options{QuietGesture::pat};
    if (!lowCeiling()) {
        options.push_back(QuietGesture::wash);
        options.push_back(QuietGesture::stretch);
        if (activity != Activity::sit) options.push_back(QuietGesture::sit);
        if (onWindowFooting()) options.push_back(QuietGesture::peek);
    }
    // Drops the last gesture so that none comes twice running unless pat is the only choice; the
    // list therefore never becomes empty.
    if (options.size() >= 2 && lastQuietGesture) std::erase(options, *lastQuietGesture);
    const double u = draw();
    // The cap keeps a draw of exactly 1 inside the list. Four choices and u = 0.6 give index 2.
    const auto pick = std::min(options.size() - 1, static_cast<std::size_t>(static_cast<double>(options.size()) * u));
    const QuietGesture g = options[pick];
    lastQuietGesture = g;
    switch (g) {
        case QuietGesture::sit:
            sit();
            lookAt(center + Point{-110 * facing, 65} * s, 1.8);
            break;
        case QuietGesture::wash: washFace(); break;
        case QuietGesture::stretch: stretch(false); break;
        case QuietGesture::peek: peerOverEdge(); break;
        case QuietGesture::pat:
            rest();
            lookAt(center + Point{60 * facing, -78} * s, 1.6);
            tapTime = t + 0.32;
            break;
    }
}

// Starts one short walk or hop and returns true, or returns false without a draw when no stretch
// exists or neither side has more than 72 units. Room is measured in units of the pet's scale, so
// goals multiply by s again.
bool Pet::quietMove(bool settling) {
    const double s = scale;
    const double t = now();
    std::optional<ClosedRange> stretchToUse;
    if (lowCeiling() && (footing == Footing::lower || footing == Footing::upper) && focus) {
        stretchToUse = stretchUnder(*focus, footing);
    } else {
        stretchToUse = soloSpan();
    }
    if (!stretchToUse) return false;
    const double leftU = (center.x - stretchToUse->lower) / s;
    const double rightU = (stretchToUse->upper - center.x) / s;
    if (std::max(leftU, rightU) <= 72) return false;
    const double nearSide = rightU > leftU ? -1 : 1;
    const double nearRoom = std::min(leftU, rightU);
    const double farRoom = std::max(leftU, rightU);

    // Settling in at the near end before a nap.
    if (!lowCeiling() && 90 <= nearRoom && nearRoom <= 520 && quietNapAt - t < 22) {
        interrupt(5);
        activity = Activity::roam;
        goal = Point{center.x + nearSide * (nearRoom - 24) * s, center.y};
        outing = Outing::settleIn;
        return true;
    }

    double dir = -nearSide;
    double room = farRoom - 18;
    // The far side is the default. The near side needs 115 units and is then certain when
    // settling, which skips the draw, and an even chance otherwise.
    if (nearRoom >= 115) {
        if (settling || draw() >= 0.5) {
            dir = nearSide;
            room = nearRoom - 18;
        }
    }

    // A hop instead of a walk.
    if (!settling && !daily.low && !(daily.night && t >= daily.alertUntil) && bounds().maxY() - center.y >= 36 * s) {
        if (draw() < 0.36 * mind.energy) {
            const double d = dir * std::min(42 + 38 * draw(), room);
            const double b = draw();
            startSwat(Point{center.x + d * s, center.y + (68 + 26 * b) * s});
            // Travel can be written only when startSwat() has left a play behind. True is returned
            // either way, so no walk is added.
            if (play) {
                play->travel = d * s;
                soloJump = true;
            }
            return true;
        }
    }

    const double u = draw();
    const double len = lowCeiling() ? 56 + 50 * u : 122 + 114 * u;
    // Room already leaves out an 18 unit margin. In the open u = 0.5 asks for 179 units, which 150
    // of room cuts to 150; under a low ceiling the same draw asks for 81.
    const double x = center.x + dir * std::min(len, room) * s;
    interrupt(5);
    activity = Activity::roam;
    goal = Point{x, center.y};
    outing = settling ? Outing::settleIn : (draw() < 0.28 ? Outing::prowl : Outing::stroll);
    return true;
}

}  // namespace quillbox
