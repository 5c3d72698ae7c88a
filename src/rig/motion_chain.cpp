/*
 * Steps the pet's secondary motion once per frame and writes the result into the pose. The update
 * builds unsolved contacts, lets held footprints settle, track or be released, and only then
 * resolves the gait. Springs follow targets taken from the pose and the gait, and several feed
 * later ones, so their order matters. Footprints, springs and the last speed persist between
 * frames, as does the gait left in the pose.
 */
#include "rig/motion_chain.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "rig/gait.h"
#include "rig/pose.h"

namespace quillbox {
namespace {

using Feet = std::array<MotionChain::Footprints::Foot, 4>;

// The pet has stopped: the feet step to rest in two diagonal pairs, the highest foot and its
// partner first, the other pair 0.145 s later, each step 0.175 s long.
void settleFeet(MotionChain::Footprints& prints, Gait& gait, const Pose& pose, double dt) {
    if (!prints.held) return;
    Feet& held = *prints.held;
    std::array<Contact, 4>& feet = *gait.feet;
    if (prints.settling == 0) {
        int m = 0;
        for (int i = 1; i < 4; ++i) {
            if (held[i].height > held[m].height) m = i;
        }
        // Foot 3 - m is the diagonal partner: if foot 1 is highest, 1 and 2 step at once while 0
        // and 3 wait. Delays are chosen only while settling is still 0, so the pairs don't change
        // midway.
        for (int i = 0; i < 4; ++i) held[i].delay = (i == m || i == 3 - m) ? 0 : 0.145;
    }
    prints.settling += dt;
    for (int i = 0; i < 4; ++i) {
        const auto& foot = held[i];
        Contact& c = feet[i];
        const double u = clamp((prints.settling - foot.delay) / 0.175);
        const double rest = c.rest(prints.direction);
        // A step of 14 points or more counts as full. At 3.5 points dist is 0.25 and the hop peaks
        // at 3.25 points, which clearance turns into normalised lift.
        const double dist = std::min(std::fabs(rest - foot.x) / 14, 1.0);
        const double arc = std::sin(pi * u);
        c.placedX = mix(foot.x, rest, ease((u - 0.14) / 0.72));
        c.lift = (6.5 * std::sqrt(dist) * (arc * arc) + foot.height * (1 - ease(u))) / c.clearance(pose.run);
        if (foot.height > 0.1 && u < 0.85) {
            c.weight = 0;
        } else {
            // A foot already at rest keeps its full load; the others unload over the first 14% of
            // the step and load again over the last 14%.
            c.weight = dist < 0.00001 ? 1 : 1 - ease(u / 0.14) * ease((1 - u) / 0.14);
        }
        c.roll = 0.34 * dist * arc + foot.curl * (1 - ease(u));
    }
    gait.finishing = prints.settling < 0.33;
    // The later pair is done at 0.145 + 0.175 = 0.32 s. The feet stay held after that until the
    // walk has faded out too.
    if (prints.settling >= 0.33 && pose.walk < 0.00001) prints.held.reset();
}

// Walking: planted feet keep their place on the ground while the body moves over them, and
// swinging feet head for where they will land.
void trackFeet(MotionChain::Footprints& prints, Gait& gait, const Pose& pose, double dt, double dx, double d,
               double remaining) {
    std::array<Contact, 4>& feet = *gait.feet;
    if (!prints.held || prints.direction != d) {
        Feet fresh{};
        // A foot caught in mid-swing remembers where its swing stood, so its step can start from
        // zero here instead of jumping ahead.
        for (int i = 0; i < 4; ++i) fresh[i] = {.x = feet[i].rest(d), .firstSwing = feet[i].swing};
        prints.held = fresh;
        prints.direction = d;
    } else if (prints.settling > 0) {
        // Walking on after settling: pick the feet up where the last frame left them. A pose
        // without feet (outside what the chain writes) puts them back at rest.
        Feet& held = *prints.held;
        for (int i = 0; i < 4; ++i) {
            // pose.gait is still the previous frame's gait here, because update() replaces it only
            // after the feet are handled.
            if (pose.gait.feet) {
                const Contact& previous = (*pose.gait.feet)[i];
                held[i] = {.x = previous.placedX ? *previous.placedX : previous.rest(d),
                           .firstSwing = feet[i].swing,
                           .residualLift = previous.lift,
                           .residualCurl = previous.roll};
            } else {
                held[i] = {.x = feet[i].rest(d), .firstSwing = feet[i].swing};
            }
        }
    }
    prints.settling = 0;
    // Exponential decay makes the fade independent of the frame rate.
    const double fade = std::exp(-22 * dt);
    const double cycle = pose.cycle;
    Feet& held = *prints.held;
    for (int i = 0; i < 4; ++i) {
        auto& foot = held[i];
        Contact& c = feet[i];
        double f = foot.firstSwing;
        // Once the foot has been planted, its next swing uses the full range again.
        if (c.swing == 0) f = 0;
        // Stretches what is left of the captured swing over 0...1: with f = 0.4, a swing of 0.7
        // gives s = 0.5.
        const double s = clamp((c.swing - f) / std::max(1 - f, 0.01));
        // The pet frame moves with the body, so a planted foot must shift back by dx to stay put
        // on the ground.
        double x = foot.x - dx;
        if (s > 0) {
            // Ground the body still covers before this foot lands: swing 0.5, stance 0.6 and cycle
            // 100 give 20 points.
            const double ahead = (1 - c.swing) * (1 - c.stance) * cycle;
            const double a = c.track(pose.run) + 0.5 * c.stance * cycle + ahead;
            const double land = d * c.rest(d) + remaining;
            // Aims for a normal stride while at least half a cycle remains beyond touchdown, and
            // for the foot's resting place at the goal once 0.14 of a cycle or less remains.
            const double b = ease((remaining - ahead - 0.14 * cycle) / (0.36 * cycle));
            const double target = mix(land, a, b);
            // The share of the remaining way to cover this frame: going from 0.5 to 0.75 eased
            // gives k = 0.5. Working from the current x lets the target move without a jump.
            const double k = clamp((ease(s) - ease(foot.swing)) / std::max(1 - ease(foot.swing), 0.00001));
            x = mix(x, target * d, k);
        }
        double lift = c.lift;
        double roll = c.roll;
        // The contact's own lift would begin partway up its curve, so a foot captured in mid-swing
        // gets a lower arc driven by s.
        if (f > 0) {
            lift = 0.68 * ease(s / 0.39) * ease((1 - s) / 0.61);
            roll = (1 - 1.38 * ease((s - 0.27) / 0.51)) * lift;
        }
        const double rL = foot.residualLift * fade;
        const double rC = foot.residualCurl * fade;
        // Adds the leftover lift only into the room below 1: lift 0.5 with residual 0.4 gives 0.7.
        const double lifted = lift + (1 - lift) * rL;
        const double rolled = roll + rC * (1 - lifted);
        c.lift = lifted;
        c.roll = rolled;
        c.placedX = x;
        // Height is stored in points, since settleFeet starts from it and divides by the clearance
        // itself.
        foot = {x, s, c.clearance(pose.run) * lifted, rolled, foot.delay, f, rL, rC};
    }
}

}  // namespace

void MotionChain::update(Pose& pose, double dt, Point displacement, double speed, std::optional<double> remaining) {
    Gait gait(pose, false);
    const double d = pose.turn < 0 ? -1 : 1;
    const double dx = displacement.x;

    if (!remaining) {
        // The product with direction fails when no feet were ever captured (direction 0) or the
        // pet has turned round since.
        const bool still = std::fabs(dx) < 0.001 && pose.air < 0.05 && pose.lift < 0.05 && pose.lie < 0.16 &&
                           pose.upright < 0.12 && pose.wall < 0.05 && pose.turn * footprints.direction > 0 &&
                           pose.seated < 0.15;
        if (still) {
            settleFeet(footprints, gait, pose, dt);
        } else {
            footprints.held.reset();
        }
    } else {
        const bool release = pose.pivot != 0 || pose.lift >= 0.05 || pose.lie >= 0.16 || pose.wall >= 0.05 ||
                             pose.air >= 0.05 || pose.upright >= 0.12 || pose.seated >= 0.15 ||
                             std::fabs(pose.turn) <= 0.88;
        if (release) {
            footprints.held.reset();
        } else if (dx * d < -0.001) {
            // Movement against the facing direction has no forward step to track, so the feet step
            // to rest.
            settleFeet(footprints, gait, pose, dt);
        } else {
            trackFeet(footprints, gait, pose, dt, dx, d, *remaining);
        }
    }

    // Must follow the foot handling: settleFeet changes the contact weights that decide the roll.
    gait.resolve(pose);

    spine.track(gait.lumbar, 31, dt);
    gait.lumbar = spine.x;
    baseY.track(gait.pelvis, 27, dt);
    // endY chases the already lagged baseY, so the tail's end trails its base.
    endY.track(baseY.x, 14, dt);
    gait.tailBase = 0.72 * (baseY.x - gait.pelvis);
    gait.tailEnd = 0.95 * (endY.x - gait.pelvis);
    pose.gait = gait;

    const Pose& p = pose;
    const double a = clamp(1 - p.nap - 0.55 * p.wash);
    const double w = clamp(p.walk + 0.92 * p.air);
    yaw.track(a * mix(0.97 * p.gaze.x, 0.15 * p.gaze.x + 0.8 * p.turn, 0.84 * w) + (1 - a) * 0.1 * p.turn, 13, dt);
    pitch.track(a * (0.85 * p.gaze.y + 0.38 * p.pitch - 0.3 * p.wall) + 0.18 * p.chin, 11, dt);
    // The floor of 1 keeps a zero dt from dividing by zero. At dt = 0.01 a speed gain of 3.05
    // gives 0.5.
    const double accel = clamp((speed - lastSpeed) / std::max(610 * dt, 1.0), -1, 1);
    lastSpeed = speed;
    const double bearing = std::max(std::max(std::max(std::max(p.wall, p.air), p.upright), p.lift), p.lie);
    weight.track(clamp(1 - bearing) * (0.92 * p.turn * gait.rock + 3.5 * p.turn * accel), 16, dt);
    balance.track(p.side * (8 * p.paw - 5 * p.reachUp + 7 * p.testPaw) -
                      p.turn * (5 * p.crouch + 6 * p.brace + 5 * p.shift) - 4 * p.edgeLean +
                      4 * (p.typeLeft - p.typeRight) + 7 * p.balance + 6 * p.dizzy * std::sin(7 * p.t) +
                      p.turn * (5 * p.stretch - 6 * p.settle) + (p.lift > 0.5 ? -6 : 14) * p.swing +
                      3 * p.rollHip,
                  18, dt);
    // Uses yaw and weight as just stepped; haunch and tip below likewise build on springs stepped
    // before them.
    shoulder.track(1.6 * p.turn * gait.propel + 3.8 * (1 - 0.78 * w) * yaw.x - weight.x, 11, dt);
    neck.track(0.86 * gait.shoulders + 0.1 * gait.pelvis + 12 * p.landing + 9 * p.crouch, 42, dt);
    crown.track(neck.x, 54, dt);
    tailPose.track(clamp(p.lie + p.seated), 9.6, dt);
    tailRoll.track(p.rollHip, 13, dt);
    haunch.track(0.6 * weight.x + p.turn * (5.6 * gait.hipTurn - 2.8 * gait.haunch) + 8 * p.landing - 7 * p.kick -
                     9 * p.sway + 0.72 * balance.x + 2.4 * gait.rock,
                 23, dt);
    tip.track(1.5 * p.turn * gait.rock + haunch.x + 0.9 * weight.x, 14, dt);
    trailing.track(p.turn, 10.5, dt);

    // Only the pose values are limited; the springs keep their own state unclamped.
    pose.yaw = clamp(yaw.x, -1, 1);
    pose.nod = clamp(pitch.x, -1, 1);
    pose.carry = balance.x;
    pose.transfer = weight.x;
    pose.shoulderLead = shoulder.x;
    pose.headBob = crown.x;
    pose.rootSwing = haunch.x;
    pose.tipSwing = tip.x;
    pose.tailLag = trailing.x;
    pose.tailSettle = tailPose.x;
    pose.rollTail = tailRoll.x;
}

}  // namespace quillbox
