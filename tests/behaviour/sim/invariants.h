// The rules a living pet keeps every frame, checked by the simulation tests over minutes
// of simulated life: finite values, position and footing, weights and countdowns in
// range, time-bounded modes that end in time, and no rapid ping-pong between activities.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/pet.h"

namespace quillbox::sim {

// Fields checked for finiteness.
inline constexpr double Pose::* poseDoubles[] = {&Pose::t, &Pose::stride, &Pose::walk, &Pose::cycle, &Pose::hello, &Pose::beckon, &Pose::prepare, &Pose::onPaws, &Pose::fall, &Pose::floorGap, &Pose::stretchPhase, &Pose::meal, &Pose::bite, &Pose::purr, &Pose::rub, &Pose::tap, &Pose::sway, &Pose::pivot, &Pose::turnProgress, &Pose::seated, &Pose::roll, &Pose::rollHip, &Pose::fold, &Pose::brace, &Pose::shift, &Pose::settle, &Pose::kick, &Pose::tailSettle, &Pose::rollTail, &Pose::carry, &Pose::yaw, &Pose::nod, &Pose::attend, &Pose::flick, &Pose::transfer, &Pose::shoulderLead, &Pose::headBob, &Pose::rootSwing, &Pose::tipSwing, &Pose::closed, &Pose::alert, &Pose::nap, &Pose::lift, &Pose::landing, &Pose::stretch, &Pose::turn, &Pose::run, &Pose::hop, &Pose::paw, &Pose::side, &Pose::arch, &Pose::upright, &Pose::reaction, &Pose::crouch, &Pose::lie, &Pose::chin, &Pose::wall, &Pose::air, &Pose::pitch, &Pose::perch, &Pose::tight, &Pose::wash, &Pose::wipe, &Pose::backKick, &Pose::swing, &Pose::tailLag, &Pose::sniff, &Pose::peek, &Pose::crawl, &Pose::crawlPhase, &Pose::sweep, &Pose::sweepArc, &Pose::sweepSide, &Pose::backswing, &Pose::ballGrip, &Pose::ballX, &Pose::pounce, &Pose::swat, &Pose::swatPhase, &Pose::windup, &Pose::wiggle, &Pose::huntAir, &Pose::huntReach, &Pose::clasp, &Pose::search, &Pose::probe, &Pose::nuzzle, &Pose::fish, &Pose::fishX, &Pose::whirl, &Pose::whirlWeight, &Pose::lookUp, &Pose::reachUp, &Pose::edgeLean, &Pose::typing, &Pose::typeLeft, &Pose::typeRight, &Pose::balance, &Pose::curlUp, &Pose::testPaw, &Pose::dizzy, &Pose::launchStance};
// A pointer to member carries the exact type of its field, so Point members need a table apart
// from the doubles above. An entry names two numbers, and a reader of this table has to test both
// x and y.
inline constexpr Point Pose::* posePoints[] = {&Pose::gaze, &Pose::gripDirection, &Pose::huntSpot};
// With this table one loop can read each listed field as pet.*field. The list is kept by hand: a
// double added to Pet is left out of the finiteness check until it is named here, and nothing
// fails to compile to tell you so.
inline constexpr double Pet::* petDoubles[] = {&Pet::scale, &Pet::foodLeft, &Pet::briskUntil, &Pet::approachTravel, &Pet::nextBoundAt, &Pet::hiddenTime, &Pet::landedAt, &Pet::climbClock, &Pet::climbDelay, &Pet::grip, &Pet::gripTravel, &Pet::catchTime, &Pet::gripX, &Pet::nextHunt, &Pet::probeAt, &Pet::nextRun, &Pet::quietNapAt, &Pet::quietMoveAt, &Pet::quietTripAfter, &Pet::nextExcursion, &Pet::reverseAfter, &Pet::wallPlayAfter, &Pet::dockPlayAfter, &Pet::remaining, &Pet::speed, &Pet::cooldown, &Pet::facing, &Pet::turnSpeed, &Pet::greetAfter, &Pet::rubTravel, &Pet::nuzzleAt, &Pet::ledgeTravel, &Pet::fishingUntil, &Pet::strokeLength, &Pet::lastStroke, &Pet::nextRoll, &Pet::touchSide, &Pet::touchUntil, &Pet::greeting, &Pet::strokedAt, &Pet::chasePace, &Pet::onFloorTime, &Pet::afterStep, &Pet::wave, &Pet::love, &Pet::drop, &Pet::nextBlink, &Pet::still, &Pet::quietUntil, &Pet::slide, &Pet::sleepTime, &Pet::washing, &Pet::rollClock, &Pet::sitClock, &Pet::lookUntil, &Pet::earTime, &Pet::tapTime, &Pet::ignoreUntil, &Pet::nextPointer, &Pet::pointerTravel, &Pet::autoClimbAfter, &Pet::noticeWindowAfter};
inline constexpr Point Pet::* petPoints[] = {&Pet::center, &Pet::velocity, &Pet::anchor};
// Spring is a type of its own, so these members do not fit petDoubles. A reader has to go through
// the spring to reach the numbers inside it.
inline constexpr Spring Pet::* petSprings[] = {&Pet::lowering, &Pet::unfolding, &Pet::climbing, &Pet::gather, &Pet::spreading};
// These pointers apply to the DailyEvents object inside a pet, as in pet.daily.*field, and not to
// the pet itself.
inline constexpr double DailyEvents::* dailyDoubles[] = {&DailyEvents::lastEngagement, &DailyEvents::lastInput, &DailyEvents::exertion, &DailyEvents::alertUntil, &DailyEvents::typingUntil, &DailyEvents::typingStart, &DailyEvents::phase, &DailyEvents::typingGain, &DailyEvents::nextTail, &DailyEvents::nextRub, &DailyEvents::nextScroll, &DailyEvents::scrollForce, &DailyEvents::scrollSpeed, &DailyEvents::scrollAngle, &DailyEvents::spinAt, &DailyEvents::curlUntil, &DailyEvents::powerUntil, &DailyEvents::nextWindow, &DailyEvents::nextNeighbor, &DailyEvents::neighborSide, &DailyEvents::reachUntil, &DailyEvents::neighborGap, &DailyEvents::nextPlay, &DailyEvents::nextExplore, &DailyEvents::nextToy, &DailyEvents::listenUntil, &DailyEvents::nextListen, &DailyEvents::scrollUntil};
// Applied to pet.mind in the same way. As with the other tables, a new field counts only once it
// is listed.
inline constexpr double Personality::* mindDoubles[] = {&Personality::mood, &Personality::energy, &Personality::curiosity, &Personality::patience, &Personality::night, &Personality::lowBattery, &Personality::lastCueTime, &Personality::fatigue, &Personality::lastActionTime, &Personality::quietUntil, &Personality::travelAfter, &Personality::reactionDelay, &Personality::attentionSpan};
// Remembers what the frame-to-frame rules need: when each time-bounded mode began.
class Watch {
public:
    // Checks the pet after a frame against the pet before it. dt is the frame's step and
    // start the pet's centre right before its frame. Returns the broken rules, empty when
    // all hold.
    std::vector<std::string> check(const Pet& pet, const Pet& before, double dt, Point start);

private:
    // The fields from here on outlive a single call to check, so one Watch belongs to one run of
    // one pet. Start times left from another run would be measured on a different clock, which is
    // why runScenario makes a new Watch each time.
    double maxDt_ = 0;
    // Empty means that no start is held. The optional keeps that apart from a mode that began at
    // time 0, which a plain double could not do.
    std::optional<double> flightSince_;
    // Kept beside the start because check runs once per frame, and a local limit would be gone by
    // the next one.
    double flightLimit_ = 0;
    // Hunts have a start but no stored limit, unlike flights, play and falls.
    std::optional<double> huntSince_;
    std::optional<double> playSince_;
    double playLimit_ = 0;
    std::optional<double> reachSince_;
    std::optional<double> eatSince_;
    std::optional<double> fallSince_;
    double fallLimit_ = 0;
    std::optional<double> climbSince_;
    std::optional<double> hiddenSince_;
    // A deque takes new entries at one end and drops old ones at the other cheaply, which suits a
    // rule about rapid changes within a recent stretch of time.
    std::deque<double> changes_;
    // Each footing is stored with a time, so that both the order of footings and the time between
    // them can be judged.
    std::deque<std::pair<double, Footing>> footings_;
};

}  // namespace quillbox::sim
