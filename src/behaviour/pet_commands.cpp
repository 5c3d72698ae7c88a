// The pet's own transitions and the commands the shell and the other behaviours send it.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Nearly every command here is built on this reset: it ends whatever is going on, leaves the pet
// idle for the given seconds, and the caller then sets up its own activity. Anything a caller
// wants to keep must therefore be assigned after the call. It leaves wave, love, cooldown,
// quietUntil and footing alone, which is why callers set those themselves. interrupt() adds a
// wider reset for movement, engage() records attention and backs out of excursions, and
// canRespond() tells the other behaviours whether the pet is unoccupied.
void Pet::stop(double seconds) {
    usingToy = false;
    chasePace = 0;
    strokedAt = -10;
    outing = std::nullopt;
    turnBackAt = std::nullopt;
    soloJump = false;
    peekingSince = std::nullopt;
    excursion = std::nullopt;
    pursuit = std::nullopt;
    missedWindow = std::nullopt;
    turnAt = std::nullopt;
    tease = Teasing{};
    pose.whirlWeight = 0;
    pose.lookUp = 0;
    pose.reachUp = 0;
    remaining = seconds;
    activity = Activity::idle;
    strokeLength = 0;
    nuzzleReady = false;
    nuzzleAt = -10;
    ledgeTravel = 0;
    fishingUntil = 0;
    touchUntil = -1;
    greeting = 0;
    summoned = false;
    shakeAim = std::nullopt;
    goal = std::nullopt;
    food = std::nullopt;
    foodLeft = 0;
    flight = std::nullopt;
    play = std::nullopt;
    hunt = std::nullopt;
    plannedPounce = std::nullopt;
    probeAt = -10;
    pose.huntAir = 0;
    speed = 0;
    manualSleep = false;
    returnHome = false;
    washing = 0;
    pose.pounce = 0;
    pose.swat = 0;
    pose.swatPhase = 0;
    pending = std::nullopt;
    archOnly = false;
    climbDelay = 0;
    wallLaunch = std::nullopt;
    gripJump = std::nullopt;
    arrival = Arrival::pause();
    gripTravel = 0;
    catchTime = 0;
}

void Pet::interrupt(double seconds) {
    stop(seconds);
    // A contact survives only on a surface and with a time that is not negative.
    if (pose.contact && (!onSurface() || pose.contact->time < 0)) pose.contact = std::nullopt;
    pose.launchStance = 0;
    pausedScout = std::nullopt;
    buffered = std::nullopt;
    wantsBound = false;
    briskUntil = 0;
    entering = false;
    if (footing != Footing::shelf) localControl = std::nullopt;
    destination = Footing::lower;
    wave = 0;
    love = 0;
    // A tap still set for the future is cancelled; one whose time has come is left alone.
    if (tapTime > now()) tapTime = -10;
    cooldown = 1.4;
    quietUntil = now() + seconds;
}

void Pet::engage() {
    if (runningRim()) stop(0.5);
    // How an excursion ends depends on where the pet is: on a surface it stops, on a wall it turns
    // back, and a jump is called off only while its preparation is still running. Past that point
    // the flight carries on.
    if (excursion) {
        if (onSurface()) {
            stop(0.5);
        } else if (footing == Footing::wall) {
            retreatOnWall();
        } else if (flight && flight->prep > flight->elapsed) {
            const Flight takeoff = *flight;
            cancelTakeoff(takeoff);
        }
    }
    const double t = now();
    daily.lastEngagement = t;
    daily.nextExplore = awakeTime() && onWindowFooting() ? t + 6.5 : t + 9;
    daily.lastInput = t;
    daily.idleStage = 0;
    peekingSince = std::nullopt;
    quietNapAt = 0;
    quietMoveAt = 0;
}

void Pet::retreatOnWall() {
    // Read before excursion is cleared below. A pet still entering by a grip drops to the dock;
    // otherwise it stays on the wall with its destination set to the lower footing.
    const bool gripEntry = excursion && excursion->gripEntry;
    if (entering && gripEntry) {
        dropToDock(0, 0, false, std::nullopt);
        return;
    }
    wallLaunch = std::nullopt;
    excursion = std::nullopt;
    gripJump = std::nullopt;
    destination = Footing::lower;
    gripTravel = 0;
    catchTime = 0;
}

// The flight comes in by value, so takeoff.from can still be read after the member is cleared. The
// footing returns to where the jump began: a wall resumes climbing, anything else settles.
void Pet::cancelTakeoff(Flight takeoff) {
    pose.contact = std::nullopt;
    pose.launchStance = 0;
    // Taking the larger value means a longer wait already set is never shortened.
    if (excursion) nextExcursion = std::max(nextExcursion, now() + 4.2);
    excursion = std::nullopt;
    flight = std::nullopt;
    footing = takeoff.from;
    if (footing == Footing::wall) {
        activity = Activity::climb;
        climbClock = 0;
        gripTravel = 0;
        destination = Footing::lower;
    } else {
        settle();
    }
}

void Pet::setFree(bool on) {
    free = on;
    holdForLure = false;
    // Walking is broken off whichever way the setting changes, but only on a surface; a jump or
    // climb goes on.
    if (onSurface() && (activity == Activity::roam || activity == Activity::follow)) interrupt(3);
}

void Pet::rest() {
    if (!onSurface()) return;
    stop(5);
    wave = 0;
    love = 0;
    activity = Activity::rest;
    cooldown = 1.2;
}

void Pet::sit() {
    if (!onSurface() || lowCeiling()) return;
    stop(5.2);
    wave = 0;
    love = 0;
    activity = Activity::sit;
    sitClock = 0;
    cooldown = 1.25;
}

void Pet::washFace() {
    if (!onSurface()) return;
    stop(5);
    wave = 0;
    love = 0;
    activity = Activity::rest;
    cooldown = 1.2;
    // Set after stop(), which zeroes it. While it is above zero canRespond() refuses other
    // reactions, although the activity is rest.
    washing = 2.6;
    quietUntil = now() + 3;
}

void Pet::rollOver() {
    if (!onSurface() || lowCeiling()) return;
    stop(3.75);
    wave = 0;
    love = 0;
    activity = Activity::roll;
    rollClock = 0;
    cooldown = 4;
}

void Pet::stretch(bool thenSleep) {
    if (!onSurface() || lowCeiling()) return;
    stop(2.05);
    wave = 0;
    love = 0;
    sleepAfter = thenSleep;
    // stop() does not touch pose.lie, so this still tells whether the pet was lying down when the
    // stretch began.
    stretchFromFloor = pose.lie > 0.76;
    activity = Activity::stretch;
}

void Pet::wake() {
    if (!onSurface()) return;
    stop(1.75);
    const double t = now();
    // Under a low ceiling waking shows as a tap and a look slightly ahead; elsewhere the idle
    // spell from stop() is enough.
    if (lowCeiling()) {
        tapTime = t;
        pending = std::nullopt;
        earTime = t;
        lookUntil = t + 1.1;
        focusPoint = center + Point{50 * facing, -8} * scale;
    }
    cooldown = 2;
    quietUntil = t + 5;
    wave = 0;
}

void Pet::resetTypingListener() {
    daily.typing = TypingRhythm();
    daily.typingUntil = -10;
    daily.typingGain = 0;
    daily.listenUntil = -10;
    daily.nextListen = 0;
    pose.typing = 0;
    pose.typeLeft = 0;
    pose.typeRight = 0;
}

void Pet::sleep(bool manual) {
    if (!onSurface()) return;
    stop(5);
    wave = 0;
    love = 0;
    activity = Activity::rest;
    cooldown = 1.2;
    resetTypingListener();
    activity = Activity::sleep;
    // stop() clears this flag, so it can only be set afterwards. While it holds, ambient() skips
    // its reactions and canRespond() is false.
    manualSleep = manual;
    sleepTime = 0;
    remaining = 32;
    if (!manual && activityLevel == ActivityLevel::quiet) {
        const double u = draw();
        // A low battery always makes the nap deep, but night does so only once alertUntil has
        // passed. With u at 0.5 a deep nap lasts 37 and a light one 22.
        const bool deep = (daily.night && now() >= daily.alertUntil) || daily.low;
        remaining = deep ? 30 + 14 * u : 18 + 8 * u;
        quietNapAt = 0;
    }
}

void Pet::choose(ActivityLevel level) {
    if (level == activityLevel) return;
    activityLevel = level;
    daily.nextToy = 0;
    daily.exertion = 0;
    // Asked before engage(), which may stop the pet and clear the outing this depends on.
    const bool solo = isSoloOuting();
    engage();
    if (solo && onSurface() && !play) rest();
    if (level == ActivityLevel::active && activity == Activity::sleep && !manualSleep) {
        // The stretch is refused under a low ceiling, so waking separately makes sure the pet gets
        // up there too.
        wake();
        stretch(false);
    }
}

void Pet::goHome() {
    if (activity == Activity::held) return;
    // In the middle of a pounce the pet is dropped straight away, without interrupt() first.
    if (pose.pounce > 0 || pose.huntAir > 0) {
        dropToDock(0, 0, false, std::nullopt);
        returnHome = true;
        return;
    }
    interrupt(6);
    holdForLure = false;
    if (footing != Footing::dock) {
        dropToDock(0, 0, false, std::nullopt);
        // Set after interrupt(), which clears it. The pet has to reach the dock before it can head
        // home, whereas one already there gets its goal at once.
        returnHome = true;
    } else {
        activity = Activity::home;
        goal = home();
    }
}

void Pet::observe(std::optional<Ledge> single, std::optional<double> at) {
    observeWindows(single ? std::vector<Ledge>{*single} : std::vector<Ledge>{}, at);
}

void Pet::grab() {
    engage();
    center = displayCenter();
    interrupt(6);
    returnHome = false;
    holdForLure = false;
    footing = Footing::held;
    activity = Activity::held;
    // interrupt() may keep a contact made on a surface, so a held pet needs it cleared outright.
    pose.contact = std::nullopt;
    drop = 0;
}

void Pet::drag(Point point, Rect toScreen) {
    if (toScreen != screen) {
        observeWindows({}, std::nullopt);
        screen = toScreen;
    }
    // Measured against the old center, so it must come before the move. At scale 1 a shift of 7
    // gives 0.5, and 14 or more gives the full 1.
    slide = clamp((point.x - center.x) / (14 * scale), -1, 1);
    const ClosedRange floor = floorSpan();
    const Rect b = bounds();
    center = {clamp(point.x, floor.lower, floor.upper), std::min(b.maxY(), std::max(b.minY(), point.y))};
}

void Pet::release() {
    if (footing != Footing::held) return;
    engage();
    interrupt(6);
    dropToDock(0, 0, true, std::nullopt);
}

void Pet::pet() {
    // Petting counts as attention even when the pet is in the air or playing and shows no
    // response.
    engage();
    if (!onSurface() || play || hunt) return;
    if (activity == Activity::sleep) {
        wake();
        return;
    }
    const double t = now();
    if (lowCeiling()) {
        rest();
        // rest() goes through stop(), which resets both touch times, so they are written after it.
        strokedAt = t;
        touchUntil = t + 0.75;
        glanceUp(center + Point{40 * facing, -20} * scale);
        return;
    }
    stop(2.48);
    strokedAt = t;
    wave = 0;
    love = 1.95;
    quietUntil = t + 4;
}

void Pet::waveHello() {
    if (!onSurface()) return;
    const double t = now();
    if (lowCeiling()) {
        glanceUp(center + Point{65 * facing, -35} * scale);
        return;
    }
    stop(2.9);
    wave = 0;
    love = 0;
    // The greeting has its own timer; wave is the one scare() uses. Either being above zero makes
    // canRespond() false.
    greeting = 2.4;
    quietUntil = t + 3.5;
    cooldown = 2.7;
}

void Pet::scare() {
    if (!onSurface()) return;
    const double t = now();
    if (lowCeiling()) {
        glanceUp(center + Point{65 * facing, -35} * scale);
        return;
    }
    stop(2.28);
    wave = 1.7;
    love = 0;
    pose.side = facing;
    near = true;
    cooldown = 2;
    quietUntil = t + 3;
}

// Being idle, sitting or resting is not enough: every pending goal, game or running timer must be
// clear too. stop() leaves love, wave and buffered as they are, so a stopped pet may still be
// refused.
bool Pet::canRespond() const {
    return !usingToy && onSurface() && !manualSleep && !food && !goal && !hunt && !pursuit && !tease.started &&
           !turnAt && !play && washing <= 0 && love <= 0 && greeting <= 0 && wave <= 0 && climbDelay <= 0 &&
           !returnHome && !buffered &&
           (activity == Activity::idle || activity == Activity::sit || activity == Activity::rest);
}

bool Pet::canPlayNow() const {
    // Off the dock the pet's center must also lie no higher than the top of its bounds.
    return canRespond() && (footing == Footing::dock || center.y <= bounds().maxY());
}

}  // namespace quillbox
