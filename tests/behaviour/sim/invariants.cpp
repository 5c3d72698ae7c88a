/*
 * Checks a pet after a frame against a list of rules and returns one message for each failure.
 * Watch::check compares the pet with its state before the frame, and Report stamps the messages
 * with the pet clock. Between calls Watch remembers when flights, hunts, meals, falls and similar
 * modes began, as well as recent changes of activity and footing. It therefore has to see one
 * pet's frames in order and without gaps.
 */
#include "sim/invariants.h"

#include <cmath>
#include <sstream>

#include "model/math.h"

namespace quillbox::sim {

namespace {

// Failures are collected and checking goes on, so one bad frame can report several broken rules.
struct Report {
    std::vector<std::string> broken;
    double t = 0;
    template <class... Parts>
    void fail(const Parts&... parts) {
        std::ostringstream out;
        out << "t=" << t << ": ";
        (out << ... << parts);
        broken.push_back(out.str());
    }
    void finite(const char* what, double v) {
        if (!std::isfinite(v)) fail(what, " is not finite: ", v);
    }
    // The test is written as "not inside" so that a NaN, for which each comparison is false, fails
    // too. The 1e-9 allows for rounding.
    void within(const char* what, double v, double lo, double hi) {
        if (!(v >= lo - 1e-9 && v <= hi + 1e-9)) fail(what, " = ", v, " outside ", lo, "...", hi);
    }
};

bool airborne(Activity a) { return a == Activity::leap || a == Activity::fall; }

}  // namespace

std::vector<std::string> Watch::check(const Pet& pet, const Pet& before, double dt, Point start) {
    Report r;
    const double t = pet.pose.t;
    r.t = t;
    const double s = pet.scale;
    // A mode can end only on a frame, so the limits below allow for the longest step seen so far.
    // After a step of 0.06 a hunt may last 2.46 + 0.06 = 2.52 s.
    maxDt_ = std::max(maxDt_, dt);
    const double frame = std::max(maxDt_, 1.0 / 60) + 1e-9;

    // Everything finite.
    for (const auto field : poseDoubles) r.finite("a pose weight", pet.pose.*field);
    for (const auto field : posePoints) {
        r.finite("a pose point", (pet.pose.*field).x);
        r.finite("a pose point", (pet.pose.*field).y);
    }
    for (const auto field : petDoubles) r.finite("a pet field", pet.*field);
    for (const auto field : petPoints) {
        r.finite("a pet point", (pet.*field).x);
        r.finite("a pet point", (pet.*field).y);
    }
    for (const auto field : petSprings) {
        r.finite("a spring", (pet.*field).x);
        r.finite("a spring", (pet.*field).v);
    }
    for (const auto field : dailyDoubles) r.finite("a daily field", pet.daily.*field);
    for (const auto field : mindDoubles) r.finite("a temperament field", pet.mind.*field);
    for (const double v : {pet.pose.expression.curious, pet.pose.expression.pleased, pet.pose.expression.focused,
                           pet.pose.expression.annoyed, pet.pose.expression.sleepy, pet.pose.expression.peek,
                           pet.pose.expression.blink, pet.pose.expression.glance})
        r.finite("an expression weight", v);
    if (pet.pose.contact) r.finite("the contact time", pet.pose.contact->time);

    // Position.
    const ClosedRange floor = pet.floorSpan();
    const double x = pet.center.x;
    // A pet may find itself outside the span, for instance after the span has changed, but the
    // frame must not take it further out. With a lower end of 40, moving from 28 to 30 passes and
    // moving from 32 to 30 fails.
    if (x < floor.lower - 1e-9 && x < start.x - 1e-9) r.fail("x moved further out below the floor span: ", x);
    if (x > floor.upper + 1e-9 && x > start.x + 1e-9) r.fail("x moved further out above the floor span: ", x);
    const double dockY = pet.screen.minY() + 84 * s;
    // Compared exactly, because on the Dock the height must be this very value and not merely come
    // close to it.
    if (pet.footing == Footing::dock && pet.center.y != dockY) r.fail("on the Dock off its line: y = ", pet.center.y);
    if (pet.center.y < dockY - 0.5) r.fail("below the Dock line: y = ", pet.center.y);
    if (pet.center.y > pet.screen.maxY() + 1e-6) r.fail("above the screen: y = ", pet.center.y);
    if (pet.displayCenter().y > std::max(pet.center.y, pet.bounds().maxY()) + 1e-9) r.fail("drawn above the bounds");

    // Footing and activity.
    if ((pet.activity == Activity::held) != (pet.footing == Footing::held))
        r.fail("held activity and footing disagree: ", pet.activity);
    if (pet.footing == Footing::air && !airborne(pet.activity)) r.fail("in the air while ", pet.activity);
    if (pet.footing == Footing::wall && pet.activity != Activity::climb) r.fail("on a wall while ", pet.activity);
    const bool onWindow = pet.footing == Footing::lower || pet.footing == Footing::shelf ||
                          pet.footing == Footing::wall || pet.footing == Footing::upper;
    if (onWindow && !pet.focus) r.fail("on a window without a focus window");
    // The control may already be set while the pet is on its way to the shelf.
    if (pet.localControl && pet.footing != Footing::shelf && pet.destination != Footing::shelf)
        r.fail("a shelf control off the shelf");

    // Ranges.
    const Pose& p = pet.pose;
    const std::pair<const char*, double> weights[] = {{"walk", p.walk}, {"fall", p.fall}, {"meal", p.meal}, {"purr", p.purr}, {"seated", p.seated}, {"roll", p.roll}, {"lie", p.lie}, {"wall", p.wall}, {"air", p.air}, {"stretch", p.stretch}, {"closed", p.closed}, {"nap", p.nap}, {"lift", p.lift}, {"attend", p.attend}, {"crawl", p.crawl}, {"probe", p.probe}, {"fish", p.fish}, {"whirlWeight", p.whirlWeight}, {"typing", p.typing}, {"curlUp", p.curlUp}, {"testPaw", p.testPaw}, {"dizzy", p.dizzy}, {"perch", p.perch}, {"peek", p.peek}, {"tight", p.tight}, {"wash", p.wash}, {"chin", p.chin}, {"alert", p.alert}, {"run", p.run}, {"upright", p.upright}, {"stretchPhase", p.stretchPhase}, {"huntAir", p.huntAir}, {"launchStance", p.launchStance}};
    for (const auto& [label, w] : weights) r.within(label, w, 0, 1);
    // Read straight off a spring: a critically damped spring whose rate drops while it
    // moves can pass its target by a hair.
    r.within("onPaws", p.onPaws, -1e-6, 1 + 1e-6);
    r.within("the glance", p.expression.glance, -1, 1);
    r.within("the slide", pet.slide, -1, 1);
    r.within("the scroll speed", pet.daily.scrollSpeed, -22, 22);
    r.within("the scroll angle", pet.daily.scrollAngle, -1, 1);
    for (const double trait : {pet.mind.mood, pet.mind.energy, pet.mind.curiosity, pet.mind.patience})
        r.within("a trait", trait, 0, 1);
    if (pet.facing != 1 && pet.facing != -1) r.fail("facing is ", pet.facing);
    for (const double countdown : {pet.wave, pet.love, pet.drop, pet.washing, pet.greeting, pet.climbDelay,
                                   pet.catchTime})
        if (countdown < 0) r.fail("a countdown below 0: ", countdown);
    r.within("the idle stage", pet.daily.idleStage, 0, 3);
    // The exact comparison holds only if the clock advanced by a single addition of this dt.
    if (p.t != before.pose.t + dt) r.fail("the clock moved by ", p.t - before.pose.t, " for a step of ", dt);

    // Time-bounded modes.
    if (pet.flight) {
        // A new origin or kind is treated as a new flight. A window that carries a hop shifts its
        // origin as well, so the start is worked out as t minus elapsed, which keeps the time
        // already flown in the count.
        if (!flightSince_ || !before.flight || before.flight->origin != pet.flight->origin ||
            before.flight->kind != pet.flight->kind) {
            flightSince_ = t - pet.flight->elapsed;
            flightLimit_ = pet.flight->prep + pet.flight->duration + 2 * frame;
        }
        if (t - *flightSince_ > flightLimit_) r.fail("a flight outlasts its arc");
    } else {
        flightSince_.reset();
    }
    if (pet.hunt) {
        if (!huntSince_ || !before.hunt || pet.hunt->aim != before.hunt->aim) huntSince_ = t - pet.hunt->time;
        if (t - *huntSince_ > 2.46 + frame) r.fail("a hunt outlasts 2.46 s");
    } else {
        huntSince_.reset();
    }
    if (pet.play) {
        // The elapsed time of a jump only grows, so a smaller value than in the frame before means
        // that another jump has started.
        if (!playSince_ || !before.play || before.play->elapsed > pet.play->elapsed) {
            playSince_ = t - pet.play->elapsed;
            playLimit_ = pet.play->prep + pet.play->duration + 0.18 + frame;
        }
        if (t - *playSince_ > playLimit_) r.fail("a play jump outlasts its arc");
    } else {
        playSince_.reset();
    }
    // The limit applies only while the pet stands on a surface.
    if (pet.turnAt && pet.onSurface() && t - *pet.turnAt > 2.12 + frame) r.fail("a spin outlasts 2.12 s");
    if (pet.tease.started && t - *pet.tease.started > 0.86 + frame) r.fail("a reach outlasts 0.86 s");
    if (pet.activity == Activity::eat) {
        if (!eatSince_ || before.activity != Activity::eat) eatSince_ = t;
        if (t - *eatSince_ > 3.15 + frame) r.fail("a meal outlasts 3.15 s");
    } else {
        eatSince_.reset();
    }
    if (pet.activity == Activity::fall) {
        if (!fallSince_ || before.activity != Activity::fall) {
            // The fall may have begun at the start of this frame, so the frame itself is counted.
            fallSince_ = t - dt;
            const double g = 1640 * s;
            // Gravity of the first frame is added back to estimate the speed at the start. A
            // downward start only shortens the fall and is taken as 0.
            const double vy = std::max(0.0, pet.velocity.y + g * dt);
            const double height = pet.screen.height();
            // The longest fall drops the full screen height after rising at vy, which is the
            // positive root of g * T^2 / 2 - vy * T = height. At scale 0.8, g is 1312, so from
            // rest on a screen 800 high it takes about 1.10 s and the limit is 1.30 s.
            fallLimit_ = (vy + std::sqrt(vy * vy + 2 * g * height)) / g + 0.2;
        }
        if (t - *fallSince_ > fallLimit_) r.fail("a fall does not land in time");
    } else {
        fallSince_.reset();
    }
    if (pet.activity == Activity::climb) {
        if (!climbSince_ || before.activity != Activity::climb) climbSince_ = t;
        if (t - *climbSince_ >= 40) r.fail("a climb lasts 40 s");
    } else {
        climbSince_.reset();
    }
    // While the pet is held, has food or is returning home, being hidden is accepted. Such a frame
    // also clears the timer, so the 2.5 s start afresh afterwards.
    const bool excused = pet.activity == Activity::held || pet.food || pet.returnHome;
    if (onWindow && pet.hiddenByWindows() && !excused) {
        if (!hiddenSince_) hiddenSince_ = t - dt;
        if (t - *hiddenSince_ > 2.5 + frame) r.fail("hidden behind windows for too long");
    } else {
        hiddenSince_.reset();
    }

    // No rapid ping-pong.
    if (pet.activity != before.activity) changes_.push_back(t);
    while (!changes_.empty() && changes_.front() < t - 1) changes_.pop_front();
    if (changes_.size() > 6) r.fail("more than 6 activity changes within 1 s");
    if (pet.footing != before.footing) footings_.emplace_back(t, pet.footing);
    while (!footings_.empty() && footings_.front().first < t - 5) footings_.pop_front();
    // One bounce is wall, lower edge, wall in direct succession, and neighbouring bounces share a
    // wall. Four of them, the first count that fails, take nine alternating entries within 5 s.
    int bounces = 0;
    for (std::size_t i = 2; i < footings_.size(); ++i) {
        if (footings_[i].second == Footing::wall && footings_[i - 1].second == Footing::lower &&
            footings_[i - 2].second == Footing::wall)
            ++bounces;
    }
    if (bounces > 3) r.fail("wall and lower edge ping-pong");
    return r.broken;
}

}  // namespace quillbox::sim
