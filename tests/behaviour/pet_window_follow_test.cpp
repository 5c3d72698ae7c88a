/*
 * Gives a pet one window list after another through observeWindows and checks what it does when
 * its window slides, closes, shakes or loses the front place. Most tests begin with onOwnWindow,
 * whose sample at kUptime gives the next call a frame and a time to compare with. Sample times run
 * on the uptime clock, while moments such as noticeWindowAfter are expected on the pet's own
 * clock, pose.t. No frame step runs here, so the changes checked come from the setup and the
 * samples alone.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

const Ledge kOwn{7, Rect(300, 200, 600, 400)};   // bottom stand 267.2, walkable 328.8...871.2
constexpr double kUptime = 1000;                 // the shell's clock, far from the pet clock

// The ledge comes in by value, so kOwn stays as it is and offsets do not add up: moved(kOwn, 3)
// followed by moved(kOwn, 6) is two moves of 3. The id is kept, which makes the result the same
// window in a new place. A positive dy is upwards.
Ledge moved(Ledge w, double dx, double dy = 0) {
    w.frame = w.frame.offsetBy(dx, dy);
    return w;
}

// A pet on the bottom edge of kOwn whose motion estimate has its first sample.
Pet onOwnWindow(double x = 600) {
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {kOwn}, kOwn, Footing::lower, x);
    pet.observeWindows({kOwn}, kUptime);
    return pet;
}

}  // namespace

TEST(PetFollowWindow, MovesWithItsWindowAndDropsOffTheEnd) {
    Pet pet = onOwnWindow();
    pet.goal = Point{700, pet.center.y};
    pet.observeWindows({moved(kOwn, 40, 30)}, kUptime + 0.1);
    EXPECT_EQ(pet.footing, Footing::lower);
    EXPECT_NEAR(pet.center.x, 640, 1e-9);
    EXPECT_NEAR(pet.center.y, 297.2, 1e-9);
    EXPECT_NEAR(pet.goal->x, 740, 1e-9) << "the walk's goal moves along";
    EXPECT_EQ(pet.goal->y, pet.center.y);

    // The window slides under the bounds' side: the pet's spot leaves the walkable range.
    Pet edge = onOwnWindow(330);
    // The slide would carry the pet from 330 to 30. The window's own margin has moved to 28.8, so
    // only the side of the bounds can rule that spot out. The gap of 0.25 s matters as well:
    // samples 0.3 s apart would reset the velocity to 0 and there would be no speed to pass on.
    edge.observeWindows({moved(kOwn, -300)}, kUptime + 0.25);
    EXPECT_EQ(edge.footing, Footing::air);
    EXPECT_EQ(edge.activity, Activity::fall);
    EXPECT_NEAR(edge.velocity.x, 0.25 * edge.motion.velocity, 1e-9) << "a quarter of the window's speed";
    EXPECT_LT(edge.velocity.x, 0);
}

TEST(PetFollowWindow, OwnWindowClosesBehindAnother) {
    Pet pet = onOwnWindow();
    const Ledge front{3, Rect(0, 500, 200, 200)};
    // Window 7 is missing from this list, which is how a closed window shows up. The focus passes
    // to the window now in front, while fallOrigin keeps the id of the one that was lost.
    pet.observeWindows({front}, kUptime + 0.1);
    EXPECT_EQ(pet.focus, front);
    EXPECT_EQ(pet.activity, Activity::fall);
    EXPECT_EQ(pet.fallOrigin, 7u);
    EXPECT_EQ(pet.arrival, Arrival::pause());
    EXPECT_TRUE(pet.windows == std::vector<Ledge>{front});
}

TEST(PetFollowWindow, MotionEstimate) {
    struct Case {
        const char* why;
        double dx, dt;
        bool fast;
    };
    // The second case would be 200 points per second by plain division, yet counts as 120. Three
    // points in 1/60 s make 180, so the limit for a fast move lies between those two speeds.
    const Case cases[] = {
        {"half a point per sample is never fast", 0.5, 1.0 / 400, false},
        {"1 point in 1/200 s counts as 120 points per second", 1, 1.0 / 200, false},
        {"3 points in 1/60 s is fast", 3, 1.0 / 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = onOwnWindow();
        pet.observeWindows({moved(kOwn, c.dx)}, kUptime + c.dt);
        EXPECT_EQ(pet.motion.lastFast == kUptime + c.dt, c.fast);
        if (c.dx == 1) {
            // The estimate closes part of the gap to the sample's speed, at a rate of 34 per
            // second over the real step of 1/200 s: 120 * (1 - exp(-0.17)) is about 18.8.
            EXPECT_NEAR(pet.motion.velocity, 120 * (1 - std::exp(-34.0 / 200)), 1e-9);
        }
    }
    Pet pet = onOwnWindow();
    pet.observeWindows({moved(kOwn, 3)}, kUptime + 1.0 / 60);
    EXPECT_NE(pet.motion.velocity, 0);
    // This is a second move of 3 points, so it is the long gap and not a window at rest that
    // brings the velocity to 0.
    pet.observeWindows({moved(kOwn, 6)}, kUptime + 1.0 / 60 + 0.3);
    EXPECT_EQ(pet.motion.velocity, 0) << "samples 0.3 s apart reset the estimate";
    EXPECT_EQ(pet.motion.travel, 0);
}

TEST(PetFollowWindow, HardShakeThrowsThePetOff) {
    // A run of 4 samples at 950 points per second (63 points, over 64 s at scale 0.8),
    // then one sample back at -950: d = 1900 adds 1.2 * 1150 / 1500 = 0.92 to the strain.
    for (const double grip : {0.86, 1.0}) {
        SCOPED_TRACE(grip);
        Pet pet = onOwnWindow();
        pet.grip = grip;
        const double step = 950.0 / 60;
        double x = 0, t = kUptime;
        for (int i = 0; i < 4; ++i) {
            x += step;
            t += 1.0 / 60;
            // x is the total offset from kOwn, so each sample moves the window by one step of
            // about 15.8 points.
            pet.observeWindows({moved(kOwn, x)}, t);
        }
        EXPECT_NEAR(pet.motion.lastRun, 950, 1e-6);
        x -= step;
        t += 1.0 / 60;
        pet.observeWindows({moved(kOwn, x)}, t);
        // The strain is 0.92 in both rounds, as the last check shows. A grip of 0.86 lies below it
        // and gives way, a grip of 1.0 holds.
        if (grip < 0.92) {
            EXPECT_EQ(pet.activity, Activity::fall);
            // The throw follows the run and not the last sample, which went the other way: 342 is
            // 0.36 of the run's +950.
            EXPECT_NEAR(pet.velocity.x, 342, 1e-6);
            EXPECT_NEAR(pet.motion.lastRun, 950, 1e-6) << "the run stays as it was";
        } else {
            EXPECT_EQ(pet.footing, Footing::lower);
            EXPECT_NEAR(pet.motion.lastRun, -950, 1e-6) << "a new run the other way";
        }
        EXPECT_NEAR(pet.motion.strain, 0.92, 1e-9);
    }
}

TEST(PetFollowWindow, LeapsUnderWay) {
    Pet bound = onOwnWindow();
    bound.launch(LeapKind::bound(Footing::lower), 650, bound.center.y, 10);
    // The launch has not been stepped yet, so the sample meets a flight that is still at its
    // origin, 600 and 267.2. The origin shifts by the window's 20 and 10.
    bound.observeWindows({moved(kOwn, 20, 10)}, kUptime + 0.1);
    ASSERT_TRUE(bound.flight) << "a hop along the window is carried with it";
    EXPECT_NEAR(bound.flight->origin.x, 620, 1e-9);
    EXPECT_NEAR(bound.flight->origin.y, 277.2, 1e-9);

    Pet crossing = onOwnWindow();
    crossing.launch(LeapKind::crossing(Ledge{9, Rect(1000, 200, 300, 300)}, Footing::lower), 1050, 267.2, 20);
    crossing.observeWindows({moved(kOwn, 0.25)}, kUptime + 0.1);
    EXPECT_FALSE(crossing.flight) << "a crouching crossing is cancelled by any move of its window";
    EXPECT_EQ(crossing.footing, Footing::lower);
    // The pet is still carried by the quarter point although its leap is gone.
    EXPECT_NEAR(crossing.center.x, 600.25, 1e-9);
}

TEST(PetFollowWindow, FrontWindowNotices) {
    const Ledge a{1, Rect(200, 300, 400, 300)}, b{2, Rect(800, 300, 400, 300)};
    for (const double t : {1.0, 100.0}) {
        SCOPED_TRACE(t);
        Pet pet = makePet();
        wakeUp(pet, t);
        // Window a is put in place by hand, so the later sample has just one piece of news, b in
        // front of it.
        pet.windows = {a};
        pet.focus = a;
        const std::uint64_t cues = pet.mind.cueSeed;
        pet.observeWindows({b, a}, kUptime);
        // A changed seed is the trace of a random cue having been drawn. Both checks compare with
        // t > 1.5, so the early round proves that nothing happens.
        EXPECT_EQ(pet.mind.cueSeed != cues, t > 1.5) << "a new front window is looked at after the first 1.5 s";
        EXPECT_EQ(pet.daily.nextWindow == t + 2.6, t > 1.5);
    }
}

TEST(PetFollowWindow, AClimberRidesItsWallUntilItLeavesTheScreen) {
    Pet pet = onOwnWindow();
    // The climb is set up by hand at a height of 400, halfway up the window's 200...600.
    pet.footing = Footing::wall;
    pet.activity = Activity::climb;
    pet.destination = Footing::upper;
    pet.center.y = 400;
    pet.observeWindows({moved(kOwn, 10, 30)}, kUptime + 0.1);
    EXPECT_EQ(pet.footing, Footing::wall);
    EXPECT_NEAR(pet.center.x, 610, 1e-9);
    EXPECT_NEAR(pet.center.y, 430, 1e-9) << "up and down with the window";

    // Pulled down below the Dock's line: the pet lets go.
    pet.observeWindows({moved(kOwn, 10, -370)}, kUptime + 0.2);
    EXPECT_EQ(pet.footing, Footing::air);
    EXPECT_EQ(pet.activity, Activity::fall);
}

TEST(PetFollowWindow, AnIdlePetOnTheDockNoticesAFrontWindowMovingFar) {
    const double s = kScale;
    Pet pet = makePet();
    wakeUp(pet);
    pet.observeWindows({kOwn}, kUptime);
    // Cleared so that neither a quiet time nor a pending action left from waking can hold back the
    // notice under test.
    pet.quietUntil = 0;
    pet.pending = std::nullopt;
    ASSERT_EQ(pet.footing, Footing::dock);
    ASSERT_EQ(pet.activity, Activity::idle);

    pet.observeWindows({moved(kOwn, 14 * s - 0.01)}, kUptime + 0.1);
    EXPECT_EQ(pet.noticeWindowAfter, 0) << "a move of 14 s or less goes unnoticed";
    // Only the height differs from the last sample. The 20 points exceed 14 s, which is 11.2 at
    // scale 0.8, so vertical moves count too.
    pet.observeWindows({moved(kOwn, 14 * s - 0.01, 20)}, kUptime + 0.2);
    EXPECT_EQ(pet.noticeWindowAfter, pet.pose.t + 3);
    pet.pose.t += 1;
    // With the quiet time cleared again, the 3 s gate alone explains the silence. The clock moved
    // on by 1, so a gate left untouched now reads as pose.t + 2.
    pet.quietUntil = 0;
    pet.observeWindows({moved(kOwn, 40, 40)}, kUptime + 1.2);
    EXPECT_EQ(pet.noticeWindowAfter, pet.pose.t + 2) << "one notice in 3 s";
}

TEST(PetFollowWindow, AShelfIsKeptOnlyWhileItsWindowIsInFront) {
    const Ledge other{3, Rect(1000, 600, 200, 200)};   // clear of the pet's window
    for (const bool ownInFront : {true, false}) {
        SCOPED_TRACE(ownInFront);
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, {kOwn}, kOwn, Footing::shelf, 500);
        pet.localControl = Rect(100, 150, 200, 20);
        // The control's frame is relative to the window: its top is 200 + 150 + 20 = 370, and the
        // pet's centre stands 84 s above it. Sideways it spans 400...600, with the pet at 500 in
        // the middle.
        pet.center.y = 370 + 84 * kScale;
        pet.observeWindows({kOwn}, kUptime);
        ASSERT_EQ(pet.footing, Footing::shelf);
        pet.observeWindows(ownInFront ? std::vector<Ledge>{kOwn, other} : std::vector<Ledge>{other, kOwn},
                           kUptime + 0.1);
        EXPECT_EQ(pet.footing == Footing::shelf, ownInFront);
        EXPECT_EQ(pet.localControl.has_value(), ownInFront) << "controls are followed on the front window only";
    }
}
