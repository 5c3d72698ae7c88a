/*
 * Simulates a toy rolling on a floor and steers a pet that chases, hits and pins it. The
 * constructor places the toy; each tick then moves it, and picks what the pet does: brake, wait,
 * run past, pin or follow. Following may start a swing through windUp, and the first paw contact
 * of that swing calls strike, which sets the toy's new speed and drag and schedules the next moves
 * through pursueAt, next, runTo and catching. Positions run along the track from the toy's origin
 * and are turned into pet targets with base, side and scale.
 */
#include "play/ball_play.h"

#include <algorithm>
#include <cmath>

#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

namespace {

using Roll = PetSkin::Playbook::Roll;

// How bouncy each toy is when it lands.
double restitution(Roll item) {
    // The share of landing speed kept: a ball that lands at 100 rises at 63, a chestnut at 29.
    switch (item) {
        case Roll::ball: return 0.63;
        case Roll::yarn: return 0.43;
        case Roll::chestnut: return 0.29;
    }
    return 0.43;
}

// How high each toy jumps off a hit.
double lift(Roll item) {
    switch (item) {
        case Roll::ball: return 1.26;
        case Roll::chestnut: return 0.74;
        case Roll::yarn: return 1;
    }
    return 1;
}

// How long a swing of each move lasts.
double swingLength(BallPlay::Play play) {
    // Each length runs 0.005 past the moment weight() has faded out, so a swing is not cut off
    // while it still shows: a tap fades out at 0.319 and ends at 0.324.
    switch (play) {
        case BallPlay::Play::tap: return 0.324;
        case BallPlay::Play::drive: return 0.415;
        case BallPlay::Play::catchUp: return 0.365;
    }
    return 0.324;
}

}  // namespace

BallPlay::BallPlay(const PetSkin::Playbook& book, std::uint64_t seedValue, double room, double travel, double start,
                   bool soloPlay)
    : item(book.roll),
      gentle(book.pace == PetSkin::Playbook::Pace::gentle),
      track(std::min(travel, room)),
      seed(seedValue),
      solo(soloPlay) {
    const bool ball = item == Roll::ball;
    if (solo) {
        // The toy rolls in toward the pet, which waits a moment.
        position = {std::min(139.0, track - 22), 33};
        velocity = {-76, ball ? 75.0 : 43.0};
        lifetime = gentle ? 3.85 : 3.35;
        pace = gentle ? 112 : 153;
        pursueAt = 0.23;
        return;
    }
    // Thrown so that, with the starting drag, it glides exactly u and comes to rest at x0.
    double x0 = 0;
    double u = 0;
    if (track >= 169) {
        // With track 300 and start 0, x0 is 117 and u is 33.93, so the toy starts at 83.07 and
        // rolls on to 117.
        x0 = start + clamp(0.39 * (track - start), 66, 139);
        u = std::min(0.29 * x0, 42.0);
    } else if (room > 96) {
        x0 = 96;
        u = 27.84;
    } else {
        x0 = room;
        u = std::min(0.29 * x0, 42.0);
    }
    position = {x0 - u, 58};
    velocity = {2.6 * u, ball ? 87.0 : 65.0};
    lifetime = 11.9;
    pace = 310;
    pursueAt = 0;
}

double BallPlay::unit() { return lcgDraw(seed); }

double BallPlay::weight(double now) const {
    if (!swingStart) return 0;
    const double e = now - *swingStart;
    double a = 0;
    double P = 0.134;
    if (play == Play::drive) {
        a = 0.089;
        P = 0.225;
    } else if (play == Play::catchUp) {
        P = 0.175;
    }
    // The first factor rises from a to P, the second falls from P + 0.028 to P + 0.185. A tap thus
    // peaks between 0.134 and 0.162; a drive stays at rest for its first 0.089.
    return ease((e - a) / (P - a)) * ease((P + 0.185 - e) / 0.157);
}

std::vector<FrontPaw> BallPlay::frontPawsNow(const Pet& pet, PetShow::Model model, const PetSkin* skin, double age,
                                             double actor, double side) const {
    return frontPaws(presentation(pet, age, actor, side).pose, skin, model, actor, side, 0);
}

void BallPlay::tick(double dt, double age, Pet& pet, PetShow::Model model, const PetSkin* skin, double actor,
                    double side, double base, double room, std::optional<Point> mouse) {
    const double s = pet.scale;

    // A pointer moving through the toy kicks it away.
    if (mouse && pointer && age >= nextPush && !closing && length(*mouse - position) < 27 &&
        length(*mouse - *pointer) > 1) {
        // Needs a pointer position from the previous tick, so a pointer that has just appeared
        // cannot kick. The toy flies the way the pointer moved, and a planned pin is given up.
        velocity = {mouse->x < pointer->x ? -205.0 : 205.0, 112};
        nextPush = age + 0.42;
        userHits += 1;
        catching = false;
        // A run under way keeps its direction, because the distance left to runTo is measured
        // along it.
        if (!runTo) direction = actor > position.x ? -1 : 1;
    }
    pointer = mouse;

    // Rolling and bouncing, at 120 sub-steps a second; a pinned toy stays put.
    if (!release) {
        // Short steps keep the bounces alike at different frame rates: a dt of 0.02 gives 3 steps.
        // At least one step is made, so h never divides by zero.
        const int n = std::max(1, static_cast<int>(std::ceil(120 * dt)));
        const double h = dt / n;
        const double e = restitution(item);
        const double m = std::exp(-drag * h);
        for (int i = 0; i < n; ++i) {
            velocity.y -= 890 * h;
            position.y += h * velocity.y;
            if (position.y <= 21) {
                // Landings at 52 or slower stop dead, which ends the bouncing instead of letting
                // it shrink forever.
                velocity.y = velocity.y < -52 ? -velocity.y * e : 0;
                position.y = 21;
            }
            // The exact glide of a drag-damped speed over the sub-step.
            const double dx = (1 - m) * velocity.x / drag;
            // Summed over time these steps approach velocity.x / drag, the remaining glide that
            // the chase code below and strike() rely on.
            position.x += dx;
            // The toy rolls without slipping on a radius of 21, the height at which its centre
            // rests.
            angle += dx / 21;
            velocity.x *= m;
            // Using fabs sets the sign outright, so a toy already heading back is not turned into
            // the wall again. The speed is changed before the clamp, which would hide that the
            // wall was passed.
            if (position.x > room) velocity.x = -0.54 * std::fabs(velocity.x);
            position.x = std::min(room, position.x);
            if (position.x < 12) velocity.x = 0.54 * std::fabs(velocity.x);
            position.x = std::max(12.0, position.x);
        }
    }

    // The swing under way runs out.
    if (swingStart && age - *swingStart > swingLength(play)) swingStart.reset();

    // Near the end the pet brakes and stays out of it, unless it is closing in on a pin.
    if (!solo) {
        // A pin in progress is let through here, since its own end is already capped below the
        // lifetime.
        const double b = pet.goal ? 0.72 : 0.96;
        if (age + b >= lifetime && !closing) {
            if (!braking) {
                pet.brakeForToy();
                braking = true;
            }
            return;
        }
    }

    // Holding still, facing the toy's way.
    if (age < pursueAt) {
        // The target is the pet's own centre, so it turns without going anywhere.
        pet.chaseBall(pet.center.x, side * direction, pace);
        return;
    }

    // Running after a drive.
    if (runTo) {
        // The distance left, counted along the run: negative once the pet is past the target.
        const double r = (*runTo - actor) * direction;
        if (r > 1 || (pet.goal && r > 0)) {
            pet.chaseBall(base + *runTo * side * s, side * direction, pace);
            return;
        }
        if ((actor - position.x) * direction > 18) {
            // Ran past the toy: turn around.
            passes += 1;
            pivotAt = age;
            direction = -direction;
        }
        runTo.reset();
        next = age + pick(0.04, 0.36);
    }

    // How far the toy lies ahead; a toy well behind turns the pet around.
    double gap = (position.x - actor) * direction;
    // The margin of 6 keeps the pet from flipping back and forth when the toy is right at it. Gap
    // changes sign with direction, so -10 becomes 10.
    if (!swingStart && gap < -6) {
        direction = -direction;
        gap = -gap;
    }
    const double facing = side * direction;

    // The chase that ends with the toy pinned under the front paws.
    if (catching) {
        // Aims 60 short of the toy, led by 28 percent of the glide it has left.
        const double chaseX = position.x - 60 * direction + 0.28 * velocity.x / drag;
        pet.chaseBall(base + chaseX * side * s, facing, pace);
        if (!closing) {
            if (gap < 92 && !swingStart && position.y < 23) {
                closing = age;
            } else {
                return;
            }
        }
        // Without a pin the attempt lasts at most half a second; once pinned, release decides the
        // end.
        double end = release ? *release : std::min(lifetime - 0.35, *closing + 0.5);
        pinWeight = ease((age - *closing) / 0.145) * ease((end - age) / 0.205);
        paws = frontPawsNow(pet, model, skin, age, actor, side);
        // The empty check matters: with no paws, widest would stay at minus infinity and count as
        // a touch.
        if (!release && pinWeight > 0.82 && gap < 76 && !paws.empty()) {
            double widest = -INFINITY;
            // The farthest paw decides, so every paw must reach the toy for a pin, while a hit
            // further down needs only the nearest one.
            for (const FrontPaw& paw : paws) widest = std::max(widest, pawGap(paw, position));
            if (widest <= 21) {
                velocity = {0, 0};
                pins += 1;
                // From the next tick on, a set release also stops the toy's motion. The cap leaves
                // time to let go before the lifetime ends.
                release = std::min(age + pick(0.69, 1.17) + (gentle ? 0.11 : 0), lifetime - 0.42);
            }
        }
        if (release) {
            pet.chaseBall(pet.center.x, facing, pace);
            end = *release;
        }
        if (age >= end) {
            closing.reset();
            release.reset();
            pinWeight = 0;
            paws.clear();
            catching = false;
            next = age + pick(0.04, 0.16);
        }
        return;
    }

    // Following: keep 70 behind the toy and, as it slows, go where it will stop.
    const double g = velocity.x / drag;
    const double stop = position.x + g;
    // Leads only a toy that rolls away from the pet and will stop between the walls. The ease
    // argument is 0 when 48 of glide remain and 1 at 16, so a fast toy is simply followed.
    const double lead = g * direction > 0 && stop >= 12 && stop <= room ? ease((48 - std::fabs(g)) / 32) * g : 0;
    const double target = position.x + lead - 70 * direction;
    // Close to the toy the pace is capped at 144, so the pet does not overrun it.
    const double chasePace = gap <= (solo ? 88 : 130) ? std::min(144.0, pace) : pace;
    pet.chaseBall(base + target * side * s, facing, chasePace);

    if (!swingStart && age >= next && gap <= 121 && age + (solo ? 0.64 : 1.08) < lifetime && position.y < 35 &&
        facing * pet.pose.turn > 0.94 && pet.pose.onPaws > 0.83) {
        windUp(age);
    }
    // The touched flag allows one strike per swing, however long the paw stays on the toy.
    if (!touched && weight(age) > 0.04) {
        const std::vector<FrontPaw> reach = frontPawsNow(pet, model, skin, age, actor, side);
        if (!reach.empty()) {
            double nearest = INFINITY;
            for (const FrontPaw& paw : reach) nearest = std::min(nearest, pawGap(paw, position));
            if (nearest <= 21) {
                lastTouchGap = nearest;
                strike(age, room);
            }
        }
    }
}

void BallPlay::windUp(double now) {
    if (solo) {
        // Solo play opens with a drive six times in ten; after a hit it is always a tap.
        play = petHits >= 1 ? Play::tap : (unit() < 0.6 ? Play::drive : Play::tap);
    } else if (now + 1.94 >= lifetime) {
        play = Play::tap;
    } else {
        // Choices works as a bag: a played move is taken out, and the bag is refilled only once
        // empty, which spreads the moves evenly.
        if (choices.empty()) {
            choices = track < 70 ? std::vector<Play>{Play::tap, Play::drive}
                                 : std::vector<Play>{Play::tap, Play::drive, Play::catchUp};
        }
        const double ahead = direction > 0 ? track - position.x : position.x;
        const double reach = clamp(0.3 * track, 65, 113);
        std::vector<Play> admissible;
        for (const Play move : choices) {
            // On a track of 300, reach is 90, so a tap needs more than 123 of track ahead and a
            // catchUp more than 132. A drive is always allowed.
            const bool ok = move == Play::drive ||
                            (move == Play::tap && (track < 169 || ahead > reach + std::min(0.11 * track, 34.0))) ||
                            (move == Play::catchUp && lifetime > now + 2.65 &&
                             (track < 169 || ahead > reach + std::min(0.14 * track, 73.0)));
            if (ok) admissible.push_back(move);
        }
        if (admissible.empty()) {
            // Happens only when the drive has already left the bag; it is played again and the bag
            // stays as it is.
            play = Play::drive;
        } else {
            if (petHits > 0 && admissible.size() > 1) {
                // Once it has hit the toy, the pet does not repeat its last move.
                const auto same = std::find(admissible.begin(), admissible.end(), play);
                if (same != admissible.end()) admissible.erase(same);
            }
            const auto index = static_cast<std::size_t>(std::floor(admissible.size() * unit()));
            // Keeps the index in range even if the draw comes out as 1.
            play = admissible[std::min(index, admissible.size() - 1)];
            choices.erase(std::find(choices.begin(), choices.end(), play));
        }
    }
    swingStart = now;
    touched = false;
}

void BallPlay::strike(double now, double room) {
    touched = true;
    petHits += 1;
    lastPush = direction;
    const double F = lift(item);
    const double G = gentle ? 0.85 : 1;
    const double ahead = direction > 0 ? track - position.x : position.x;
    const double reach = clamp(0.3 * track, 65, 113);

    if (solo) {
        const bool first = petHits == 1;
        const double D = first ? 2.7 : 4.6;
        drag = D;
        // Stops the toy at least 4 before the end of the track, or gives it no push when less is
        // left.
        const double dist = std::min(first ? pick(55, 103) : pick(8, 19), std::max(0.0, ahead - 4));
        velocity = {D * direction * dist, play == Play::drive ? F * 82 : F * 38};
        pace = G * pick(195, 256);
        pursueAt = now + pick(0.09, 0.21);
        // Setting next to the lifetime rules out another swing, so solo play ends after its second
        // hit.
        next = first ? now + pick(0.55, 0.82) : lifetime;
        return;
    }

    if (track < 169) {
        // Little room: plain hits that the walls send back.
        drag = 2.5;
        switch (play) {
            case Play::catchUp:
                velocity = {direction * std::min(1.15 * room, 171.0), 36 * F};
                pace = gentle ? 124.1 : 146;
                // No next is set here: the pin attempt sets it when it ends.
                catching = true;
                break;
            case Play::tap:
                velocity = {direction * pick(46, 77), 26};
                next = now + pick(0.44, 0.93);
                break;
            case Play::drive: {
                const double v = room * pick(1.65, 2.2);
                velocity = {direction * std::min(v, 246.0), 94 * F};
                next = now + pick(0.44, 0.93);
                break;
            }
        }
        return;
    }

    // Room to run: the drag is chosen so that the toy glides exactly dist.
    double D = 0;
    double dist = 0;
    double vy = 0;
    switch (play) {
        case Play::tap: {
            D = pick(3.4, 4.2);
            dist = std::max(8.0, std::min(pick(23, 54), ahead - reach + 5));
            vy = pick(12, 35);
            pace = G * pick(80, 131);
            pursueAt = now + pick(0.12, 0.44) / G;
            next = pursueAt + pick(0.16, 0.37);
            break;
        }
        case Play::drive: {
            D = pick(2.42, 3.04);
            // Leaves 83 of track beyond the resting point where there is room: with 200 ahead,
            // dist is at most 117. The floor of 8 still moves a toy near the end.
            dist = std::max(8.0, std::min(pick(111, 213), ahead - 83));
            vy = pick(68, 114);
            pace = G * pick(306, 398);
            pursueAt = now + pick(0, 0.125);
            // The pet runs 82 to 112 past where the toy stops, so tick usually finds it beyond the
            // toy and turns it around.
            const double beyond = dist + pick(82, 112);
            runTo = clamp(position.x + direction * beyond, 0, track);
            break;
        }
        case Play::catchUp: {
            D = pick(1.52, 1.92);
            dist = std::max(8.0, std::min(pick(113, 177), ahead - reach));
            vy = pick(43, 65);
            pace = G * pick(307, 372);
            pursueAt = now + pick(0.09, 0.19);
            catching = true;
            break;
        }
    }
    drag = D;
    // A glide covers speed / drag, so the speed is dist * D: 150 at a drag of 2.5 starts at 375.
    velocity = {direction * dist * D, F * vy};
}

}  // namespace quillbox
