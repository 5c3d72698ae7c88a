// Pose shaping: after the pet has decided and moved, every posture and gesture weight of
// the pose follows its state. Most weights ease exponentially toward a target, five follow
// critically damped springs and a few are closed-form functions of a clock. The steps run
// in a fixed order and each reads what the steps before it wrote in this frame.
#include <algorithm>
#include <cmath>
#include <random>

#include "behaviour/pet.h"
#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

namespace {

// Eases w toward target at rate k over dt.
void approach(double& w, double target, double k, double dt) { w += (1 - std::exp(-k * dt)) * (target - w); }

// The system generator's blink interval, uniform in 2.4...5.8 with both ends included.
double systemBlink() {
    // One generator, seeded once, serves every pet. The distribution excludes its upper bound, so
    // nextafter moves that bound just past 5.8 to let 5.8 itself occur.
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_real_distribution<double> interval(2.4, std::nextafter(5.8, 6.0));
    return interval(generator);
}
}  // namespace

// With a blink stream the interval comes from that stream instead of the system generator; a draw
// of 0.5 gives 4.1 s.
double Pet::blinkInterval() {
    if (!blinkStream) return systemBlink();
    return 2.4 + 3.4 * splitMixDraw(*blinkStream);
}

// Besides shaping the pose this runs down greeting, wave, love, drop, washing and the blink timer
// by dt, so a second call in one frame would make them all run fast. Eased weights use 1 - exp(-k
// * dt), which keeps their pace independent of the frame rate.
void Pet::shapePose(double dt, Point mouse) {
    const double s = scale;
    const double t = now();
    const Rect b = bounds();
    Pose& p = pose;
    const Point shown = displayCenter();

    // Height above the Dock and closeness to the top of the screen.
    p.floorGap = std::max(0.0, (shown.y - (screen.minY() + 84 * s)) / s);
    // Zero at 75 units or more below the top of the screen, rising to 1 at the top.
    p.tight = clamp(1 - (screen.maxY() - shown.y) / (75 * s));

    // Nuzzle, purr and rub.
    {
        const double a = clamp((t - nuzzleAt) / 1.25);
        const double wave2 = std::sin(2 * pi * a);
        // The squared sine peaks at a = 0.25 and a = 0.75, which makes two pushes within 1.25 s.
        p.nuzzle = wave2 * wave2 * ease(5 * (1 - a));
        if (t < touchUntil) {
            const double purr = activity == Activity::sleep ? 0.31 : 1 - 0.55 * p.tight;
            approach(p.purr, purr, 12, dt);
            approach(p.rub, purr * touchSide * (1 + 0.38 * p.nuzzle), 9, dt);
        } else {
            approach(p.purr, 0, 6.5, dt);
            approach(p.rub, 0, 9, dt);
        }
    }

    // Greeting.
    greeting = std::max(0.0, greeting - dt);
    {
        // Time since the greeting began, from a countdown of 2.4 s. With no greeting left, the
        // factor from greeting itself brings the wave to zero.
        const double e = 2.4 - greeting;
        approach(p.hello, ease((e - 0.12) / 0.46) * ease(2 * greeting), 20, dt);
        p.beckon = std::sin(7.3 * (e - 0.56)) * p.hello;
        p.prepare = e <= 0 ? 0 : std::sin(pi * std::min(1.0, e / 0.38));
    }

    // Gathering on the paws.
    const bool toyChase = usingToy && chasePace > 0;
    // A pet still turning does not count as walking: turn has to be almost fully on the facing
    // side and no pivot may be running.
    const bool walking = goal && activity != Activity::climb && activity != Activity::leap && p.pivot == 0 &&
                         p.turn * facing > 0.93;
    if (walking) {
        onFloorTime += dt;
        afterStep = 0.325;
        if (toyChase) {
            gather.track(1, 21, dt);
        } else {
            const double gathered = activity == Activity::roam ? ease(onFloorTime / 0.29) : ease(onFloorTime / 0.235);
            // The max keeps the stance from dropping when a new walk begins half gathered. Zero
            // velocity lets the spring take over later without a kick.
            gather = Spring{std::max(gather.x, gathered), 0};
        }
    } else {
        onFloorTime = 0;
        // The hold after a step runs only in idle and eat; any other activity ends it at once.
        afterStep = activity == Activity::idle || activity == Activity::eat ? std::max(0.0, afterStep - dt) : 0;
        const bool walker = activity == Activity::roam || activity == Activity::follow || activity == Activity::feed;
        if (toyChase) {
            gather.track(1, 21, dt);
        } else if (goal && walker && gather.x > 0.5 && (p.pivot != 0 || p.turn * facing <= 0.93)) {
            // A walker that turns midway stays on its paws instead of standing up and gathering
            // again.
            gather.track(1, 16, dt);
        } else if (afterStep > 0) {
            // The gathered stance holds for a moment after a step.
        } else {
            gather.track(0, activity == Activity::idle ? 12 : 16, dt);
        }
    }
    p.onPaws = gather.x;

    // Countdowns and the blink timer.
    wave = std::max(0.0, wave - dt);
    love = std::max(0.0, love - dt);
    drop = std::max(0.0, drop - dt);
    nextBlink -= dt;
    // The timer runs on to -0.22 because the blink itself happens around -0.09, after zero has
    // passed.
    if (nextBlink < -0.22) nextBlink = blinkInterval();
    washing = std::max(0.0, washing - dt);
    // Time into the 1.95 s affection gesture. With love at 0 it stays at 1.95, past the end of the
    // crouch and hop curves, so those rest at zero.
    const double er = 1.95 - love;

    // Face washing.
    {
        // The wipes end after 1.99 s of the 2.45, which leaves the rest for the paw to come down.
        const double a = clamp((2.45 - washing) / 1.99);
        approach(p.wash, ease(6 * a) * ease(2.6 * washing), 16, dt);
        const double w = std::sin(2 * pi * a);
        p.wipe = w * w * p.wash;
    }

    // Where to look.
    const bool clinging = activity == Activity::climb ||
                          (crossingWindows() && flight->from == Footing::wall && flight->elapsed < flight->prep - 0.07);
    // Later blocks replace this target, so an excursion outranks a plain look, and peeking or
    // scouting from a window outranks both.
    std::optional<Point> lookTarget = t < lookUntil ? focusPoint : std::nullopt;
    double lean = 0;
    if (excursion && onSurface() && !goal) {
        lean = ease((excursion->ready - t) / 0.19) * (center.x > excursion->end.x ? -0.45 : 0.45);
        lookTarget = excursion->end;
    }
    if (peekingSince) {
        const double e = t - *peekingSince;
        lean = 0.76 * facing * ease((1.86 - e) / 0.48) * ease((e - 0.16) / 0.48);
        const Point a = center + Point{60 * facing, -108} * s;
        const Point c = center + Point{-82 * facing, 25} * s;
        // The gaze starts ahead and below the edge, then swings back behind the pet from 1.48 s
        // on.
        lookTarget = toward(a, c, ease((e - 1.48) / 0.56));
    }
    if (pursuit && pursuit->inspectingSince && pursuit->scoutSide) {
        const double side = *pursuit->scoutSide;
        const double e = t - *pursuit->inspectingSince;
        const double w = ease((0.88 - e) / 0.33) * ease((e - 0.08) / 0.3);
        // On the Dock there is no edge to lean over, so the pet looks up to the scouted side
        // instead.
        if (footing == Footing::dock) {
            p.side = side;
            p.lookUp = w;
        } else {
            const Point from = center + Point{78 * side, -94} * s;
            lookTarget = toward(from, focusPoint ? *focusPoint : mouse, ease((e - 0.41) / 0.27));
            lean = side * w;
        }
    }
    approach(p.edgeLean, lean, 20, dt);
    // Exponential easing approaches zero without reaching it, so the last trace is cut off.
    if (std::fabs(p.edgeLean) < 0.0001 && lean == 0) p.edgeLean = 0;

    std::optional<Point> gazePoint;
    if (crossingWindows()) {
        gazePoint = focusPoint;
    } else if (activity == Activity::leap || clinging) {
        if (focus) gazePoint = focus->point();
    } else {
        gazePoint = goal;
    }
    Point attention = mouse;
    // Food comes first, then the shaken pointer, the travel goal, the look target and last the
    // mouse. A look target therefore has no effect on the eyes while the pet walks to a goal.
    if (food) {
        attention = *food;
    } else if (shakeAim) {
        attention = *shakeAim;
    } else if (gazePoint) {
        attention = *gazePoint;
    } else if (lookTarget) {
        attention = *lookTarget;
    }
    // This comes after the chain and so overrides even food while an outing has a goal.
    if (outing && goal) {
        const double k = *outing == Outing::chase ? 86 : (*outing == Outing::prowl ? -68 : 0);
        attention = center + Point{44 * facing, k} * s;
    }
    approach(p.attend, t < lookUntil ? 1 : 0, 10, dt);

    // Ear flick and tap.
    {
        const double f = clamp((t - earTime) / 0.58);
        // The clamp on f matters here: a negative base with the exponent 1.25 would give NaN.
        p.flick = std::sin(3 * pi * f) * std::pow(1 - f, 1.25);
        const double tap = (t - tapTime) / 0.8;
        const double w = std::sin(pi * std::min(tap, 1.0));
        p.tap = tap <= 0 ? 0 : w * w;
    }

    // Gaze.
    {
        const double gx = (attention.x - center.x) / s - 24 * p.turn * p.onPaws;
        const double gy = (attention.y - center.y) / s - (18 * (1 - p.lie) - 40 * p.lie);
        // Targets nearer than 65 units shorten the gaze instead of giving it full length, so the
        // eyes do not jump as the pointer crosses the face; at 32.5 units it is half.
        const double n = std::max(std::hypot(gx, gy), 65.0);
        const Point g{gx / n, -gy / n};
        const Point rest{0.26 * p.turn, -0.15};
        const bool asleep = activity == Activity::sleep;
        Point target = asleep ? rest : g;
        double rate = 19;
        // An ignoring pet drifts slowly to a forward gaze, at rate 3 rather than 19, unless there
        // is food or something specific to look at.
        if (t < ignoreUntil && !lookTarget && !gazePoint) {
            if (!food) {
                target = rest;
                rate = 3;
            }
        }
        const double k = 1 - std::exp(-rate * dt);
        p.gaze = {mix(p.gaze.x, target.x, k), mix(p.gaze.y, target.y, k)};
    }

    // Gait weights.
    approach(p.walk, clamp(speed / ((78 - 33 * p.crawl) * s)), 12, dt);
    // Running begins to show at 110 units per second and is full at 240.
    approach(p.run, clamp((speed / s - 110) / 130), 6, dt);

    // Facing: a pivot in place, or the turn spring.
    if (!goal || p.pivot != facing) p.pivot = 0;
    // The pivot carries turn from -facing to facing in 0.48 s, or 0.265 s in a toy chase. If
    // facing changes midway, the line above drops the pivot and the spring goes on from the
    // current turn.
    if (goal && p.pivot == facing && p.pivot != 0) {
        const double d = toyChase ? 0.265 : 0.48;
        p.turnProgress = std::min(1.0, p.turnProgress + dt / d);
        p.turn = facing * (2 * ease(p.turnProgress) - 1);
        turnSpeed = 0;
        if (p.turnProgress >= 1) p.pivot = 0;
    } else {
        Spring turning{p.turn, turnSpeed};
        turning.track(facing, toyChase ? 24 : 17, dt);
        p.turn = turning.x;
        turnSpeed = turning.v;
    }

    // Stretch.
    {
        double target = 0;
        if (activity == Activity::stretch) {
            const double e = 2.05 - remaining;
            p.stretchPhase = clamp(e / 2.05);
            target = ease(e / 0.77);
        } else {
            p.stretchPhase = 0;
        }
        // Rising from the floor follows the whole phase of the stretch rather than its quick ramp,
        // and further down lie is set to the complement of stretch so both move as one.
        if (stretchFromFloor && activity == Activity::stretch) {
            unfolding.track(p.stretchPhase, 14, dt);
        } else {
            unfolding.track(target, 9, dt);
        }
        p.stretch = clamp(unfolding.x);
    }
    p.reaction = love > 0 ? er : 0;

    // Crouch and hop.
    if (gripJump) {
        // Elapsed is negative before the jump. At -0.0775 s c is 0.5 and the crouch is at its
        // deepest; at 0 it is gone.
        const double c = gripJump->elapsed / 0.155 + 1;
        p.crouch = gripJump->elapsed < 0 ? (c <= 0 ? 0 : std::sin(pi * std::min(1.0, c))) : 0;
    } else if (catchTime > 0) {
        p.crouch = 0.42 * std::sin(pi * catchTime / 0.135);
    } else if (activity != Activity::leap && !play) {
        const double target = (er > 0 ? std::sin(pi * std::min(1.0, er / 0.23)) : 0) +
                              (er > 1.61 ? 0.65 * std::sin(pi * std::min(1.0, (er - 1.61) / 0.31)) : 0);
        approach(p.crouch, target, 25, dt);
    }
    {
        const double h = (er - 0.24) / 0.43;
        p.hop = h <= 0 ? 0 : std::sin(pi * std::min(1.0, h));
    }

    // Arch, upright and sway.
    approach(p.arch,
             clamp(1 - p.crawl - p.stretch - p.lie - p.air) *
                 std::max(ease((1.7 - wave) / 0.18) * ease((wave - 0.62) / 0.29), 0.16 * p.attend),
             14, dt);
    approach(p.upright, ease((er - 0.16) / 0.31) * ease(love / 0.49), 25, dt);
    approach(p.sway, std::sin(5.5 * (er - 0.2)) * p.upright, 19, dt);

    // Lying and sitting.
    const bool lower = lowCeiling() || (turnAt && t - *turnAt > 1.91) || activity == Activity::roll ||
                       activity == Activity::rest || activity == Activity::sleep;
    // The spring is softer going down than coming up, so the pet settles slowly and rises briskly.
    if (lower) {
        lowering.track(1, 6.2, dt);
    } else {
        lowering.track(0, 11.5, dt);
    }
    if (stretchFromFloor && activity == Activity::stretch) lowering = Spring{1 - p.stretch, 0};
    p.lie = clamp(lowering.x);
    approach(p.seated, activity == Activity::sit && !lowCeiling() ? ease((sitClock - 0.08) / 0.52) : 0, lower ? 4 : 9,
             dt);

    // Rolling.
    if (activity == Activity::roll) {
        // The legs lead and trail the body: fold starts at 0.32 s and ends at 3.7 s, roll starts
        // at 0.48 s and ends at 3.62 s.
        approach(p.roll, ease((rollClock - 0.48) / 0.79) * ease((3.62 - rollClock) / 0.88), 15, dt);
        approach(p.fold, ease((rollClock - 0.32) / 0.49) * ease((3.7 - rollClock) / 0.66), 13, dt);
    } else {
        approach(p.roll, 0, 15, dt);
        approach(p.fold, 0, 13, dt);
    }
    // Follows the roll reached in this frame, at a lower rate, so the hips lag behind the body.
    approach(p.rollHip, p.roll, 8, dt);
    {
        const double k = clamp((rollClock - 1.05) / 1.92);
        p.kick = std::sin(4.5 * pi * k) * std::sin(pi * k) * p.rollHip;
    }

    // The wave countdown passes through overlapping windows: arch from 1.7 to 0.62, brace from
    // 1.19 to 0.69, paw from 0.93 to 0.13. With archOnly the last two stay down.
    approach(p.brace, archOnly ? 0 : ease((1.19 - wave) / 0.21) * ease((wave - 0.69) / 0.21), 20, dt);
    approach(p.shift, activity == Activity::sit && !lowCeiling() ? std::sin(pi * clamp(sitClock / 0.72)) : 0, 15, dt);
    approach(p.settle, std::sin(pi * clamp((0.415 - drop) / 0.29)), 19, dt);
    approach(p.perch, onWindowFooting() && (activity == Activity::sit || activity == Activity::roll ||
                                            activity == Activity::rest || activity == Activity::sleep)
                          ? 1
                          : 0,
             5, dt);

    // Sleep and the eyes.
    const bool asleep = activity == Activity::sleep;
    approach(p.chin, asleep ? ease((sleepTime - 0.22) / 0.93) : 0, 5.2, dt);
    approach(p.nap, asleep ? ease((sleepTime - 0.65) / 0.78) : 0, 6, dt);
    // Eyes close slowly and open faster. They also close while wiping the face and in a strong
    // purr; the purr while asleep aims at only 0.31, so there it is sleepTime that closes them.
    if ((asleep && sleepTime > 0.57) || p.wipe > 0.29 || p.purr > 0.82) {
        approach(p.closed, 1, 7, dt);
    } else {
        approach(p.closed, 0, 16, dt);
    }
    // The lid moves while the timer lies between 0.025 and -0.205, which ends before the reset at
    // -0.22. The max lets a blink add to closed eyes without opening them.
    if (!asleep) p.closed = std::max(p.closed, ease(1 - std::fabs(nextBlink + 0.09) / 0.115));

    // Being carried.
    {
        const double held = activity == Activity::held ? 1 : 0;
        approach(p.alert, held, 9, dt);
        approach(p.lift, held, 13, dt);
        approach(p.swing, slide, 11, dt);
        // Decays after use, so a single sideways push gives a swing that dies out by itself.
        slide *= std::exp(-8 * dt);
    }
    p.landing = std::sin(16 * (0.48 - drop)) * std::pow(drop / 0.48, 1.1);
    approach(p.paw,
             (1 - p.walk) * (1 - p.lie) * (archOnly ? 0 : ease((0.93 - wave) / 0.16) * ease((wave - 0.13) / 0.4)), 25,
             dt);

    // Clinging and falling.
    if (clinging) {
        climbing.track(1, 14, dt);
    } else {
        climbing.track(0, 12, dt);
    }
    p.wall = clamp(climbing.x);
    if (activity == Activity::fall) {
        spreading.track(1, 19, dt);
    } else {
        spreading.track(0, 15, dt);
    }
    p.fall = clamp(spreading.x);

    // Pressed under the top of the screen.
    if (center.y > b.maxY() && (lowCeiling() || footing == Footing::wall || footing == Footing::air)) {
        // Each unit above the limit flattens the pet further: 44 units over gives 0.5. This only
        // raises lie, and the spring is set to the same value so the next frame continues from
        // there.
        const double q = clamp((center.y - b.maxY()) / (88 * s));
        if (q > p.lie) {
            p.lie = q;
            lowering = Spring{q, 0};
        }
        p.fall *= 1 - q;
        p.wall *= 1 - q;
        p.air *= 1 - q;
    }

    // Eating.
    if (activity == Activity::eat) {
        const double e = 3.15 - remaining;
        approach(p.sniff, std::sin(pi * clamp((e - 0.15) / 0.44)), 19, dt);
        p.meal = ease(e / 0.56) * ease(remaining / 0.58);
        double bites = 0;
        double eaten = 0;
        // Each bite spans 0.22 s before to 0.34 s after its time, so bites do not overlap: the
        // first ends at 1.17 s and the second opens at 1.21 s. Each takes a third of the food.
        for (const double at : {0.83, 1.43, 2.15}) {
            const double u = e - at;
            bites += ease((u + 0.22) / 0.22) * ease((0.34 - u) / 0.23);
            eaten += ease(u / 0.16);
        }
        p.bite = bites;
        foodLeft = 1 - eaten / 3;
    } else {
        approach(p.meal, 0, 13, dt);
        approach(p.bite, 0, 16, dt);
        approach(p.sniff, activity == Activity::idle && t < lookUntil ? 1 : 0, 7, dt);
    }
    approach(p.peek, onWindowFooting() && t < lookUntil ? 1 : 0, 7, dt);

    // Has to run last, since it raises alert and peek above the values eased earlier in the frame.
    ambientGestures(dt);
}

// Everything here fades out once the pet is busy, touched, put to sleep by hand or on a solo
// outing, because the targets fall to zero rather than the weights being cut.
void Pet::ambientGestures(double dt) {
    const double t = now();
    Pose& p = pose;
    const bool open = canRespond() && t >= touchUntil && !manualSleep && !isSoloOuting();
    const bool typing = open && daily.typingUntil > t;
    // The phase stands still between bursts, so the paws resume where they stopped. At speed 0.5
    // they make about 2.3 cycles per second.
    if (typing) daily.phase += 2 * pi * (1.26 + 2.05 * daily.typing.speed) * dt;
    approach(p.typing, typing ? 1 : 0, typing ? 10 : 8, dt);
    const double gain = daily.typingGain * (0.79 + 0.21 * mind.energy);
    const double sigma = 0.57 * std::sin(daily.phase);
    // Opposite signs of sigma make the paws alternate.
    p.typeLeft = ease(0.46 + sigma) * gain * p.typing;
    p.typeRight = ease(0.46 - sigma) * gain * p.typing;
    if (typing) {
        p.alert = std::max(p.alert, 0.6 + 0.4 * daily.typing.speed);
        p.peek = std::max(p.peek, p.typing);
    }
    if (open && daily.powerUntil > t) p.alert = std::max(p.alert, 0.75);

    // The tilt of a scroll wobble.
    daily.scrollSpeed += (-172 * daily.scrollAngle - 12 * daily.scrollSpeed) * dt;
    // Uses the speed just updated, which keeps the oscillation steady. Damping of 12 is well below
    // the critical value for a stiffness of 172, about 26, so the tilt swings several times before
    // it rests.
    daily.scrollAngle = clamp(daily.scrollAngle + daily.scrollSpeed * dt, -1, 1);
    approach(p.balance, open ? daily.scrollAngle : 0, 14, dt);

    // Time since the last circling of the pointer, as a share of 1.65 s: a quick rise, then a fade
    // over the last 0.92 s.
    const double d = (t - daily.spinAt) / 1.65;
    approach(p.dizzy, open ? ease(7 * d) * ease(1.8 * (1 - d)) : 0, 14, dt);

    double curl = 0;
    if (t < daily.curlUntil) {
        curl = open ? 1 : 0;
    } else if ((daily.low || daily.night) && activity == Activity::rest && open) {
        // A resting pet curls up a little when low or night is set; a requested curl takes
        // precedence.
        curl = 0.35;
    }
    approach(p.curlUp, curl, 7, dt);

    double reach = 0;
    // The paw waits until the pet has turned to its facing side, then withdraws over the last 0.2
    // s.
    if (open && t < daily.reachUntil && p.turn * facing > 0.38) {
        p.side = daily.neighborSide;
        reach = ease((daily.reachUntil - t) / 0.2);
    }
    approach(p.testPaw, reach, 14, dt);
}

}  // namespace quillbox
