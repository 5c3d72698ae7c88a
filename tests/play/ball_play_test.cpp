// The rolling toy: its physics, the pointer's kicks, the choice of moves and the pose it
// gives the pet.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "behaviour/pet_fixture.h"
#include "play/ball_play.h"
#include "play_fixture.h"

namespace quillbox {
namespace {

using Play = BallPlay::Play;
using Roll = PetSkin::Playbook::Roll;
using Pace = PetSkin::Playbook::Pace;
using Model = PetShow::Model;

PetSkin::Playbook rolling(Roll roll, Pace pace = Pace::playful) {
    return testing::book(roll, PetSkin::Playbook::Air::bubbles, pace);
}

// A pet standing on the floor, playing, fully turned right and settled on its paws.
Pet playingPet() {
    Pet pet = testing::makePet(5, testing::kScreen, 1);
    pet.center = {400, pet.dockY()};
    pet.usingToy = true;
    // Both values matter for swings: a turn of 0.9 or an onPaws of 0.8 is already too little for
    // one to start.
    pet.pose.turn = 1;
    pet.pose.onPaws = 1;
    return pet;
}

// A toy resting at x on the floor.
BallPlay restingAt(double x, double room = 300, double travel = 300, bool solo = false, Roll roll = Roll::ball) {
    BallPlay b(rolling(roll), 99, room, travel, 0, solo);
    // 21 is the height at which the toy lies on the floor; setting position and velocity here
    // replaces the constructor's starting throw.
    b.position = {x, 21};
    b.velocity = {0, 0};
    return b;
}

// One frame without time passing, with the pet 50 behind the toy.
void still(BallPlay& b, Pet& pet, double age, std::optional<Point> mouse = std::nullopt, double room = 300) {
    // With a step of zero the age and the pointer still reach the toy's decisions, but the toy
    // does not travel, so a test can try several ages at one spot.
    b.tick(0, age, pet, Model::cat, nullptr, b.position.x - 50, 1, 0, room, mouse);
}

TEST(BallPhysics, AStepOfZeroLengthMovesNothing) {
    BallPlay b(rolling(Roll::yarn), 3, 300, 300);
    Pet pet = playingPet();
    const Point position = b.position;
    const Point velocity = b.velocity;
    b.tick(0, 0, pet, Model::cat, nullptr, 0, 1, 0, 300, std::nullopt);
    EXPECT_EQ(b.position, position);
    EXPECT_EQ(b.velocity, velocity);
}

TEST(BallPhysics, LandingsBounceWithTheToysRestitutionOrStop) {
    struct Case {
        Roll roll;
        double vy;       // before the one sub-step of 1/120 s
        double bounce;   // vertical speed after it
    };
    const double h = 1.0 / 120;
    // Gravity acts before the bounce: -60 becomes -67.42 in one sub-step, and the ball leaves at
    // 67.42 * 0.63 = 42.47. Starting at -44 it lands at 51.42, which is too slow to bounce, so it
    // stops.
    for (const Case& c : {Case{Roll::ball, -60, (60 + 890 * h) * 0.63}, Case{Roll::yarn, -60, (60 + 890 * h) * 0.43},
                          Case{Roll::chestnut, -60, (60 + 890 * h) * 0.29}, Case{Roll::ball, -44, 0}}) {
        BallPlay b = restingAt(150, 300, 300, false, c.roll);
        // Just above the floor, so that even the slowest case lands within the single sub-step.
        b.position.y = 21.01;
        b.velocity.y = c.vy;
        Pet pet = playingPet();
        b.tick(h, 0, pet, Model::cat, nullptr, 0, 1, 0, 300, std::nullopt);
        EXPECT_EQ(b.position.y, 21);
        EXPECT_NEAR(b.velocity.y, c.bounce, 1e-9) << static_cast<int>(c.roll) << " at " << c.vy;
    }
}

TEST(BallPhysics, WallsPutTheToyBackAndSendItAwayAtReducedSpeed) {
    const double h = 1.0 / 120;
    // Drag cuts 600 to about 587, which carries the toy 4.9 in one sub-step: from 299 past the
    // wall at 300, or from 13 past the one at 12. It is put back on the wall and leaves at 0.54 of
    // the reduced speed, about 317.
    for (const auto& [x, vx] : {std::pair{299.0, 600.0}, std::pair{13.0, -600.0}}) {
        BallPlay b = restingAt(x);
        b.velocity.x = vx;
        Pet pet = playingPet();
        b.tick(h, 0, pet, Model::cat, nullptr, 0, 1, 0, 300, std::nullopt);
        const double after = vx * std::exp(-2.6 * h);
        EXPECT_EQ(b.position.x, vx > 0 ? 300 : 12);
        EXPECT_NEAR(b.velocity.x, -0.54 * after, 1e-9);
    }
}

TEST(BallPhysics, TheStartingThrowGlidesToItsRestingPoint) {
    // Without drag changes the toy comes to rest where the throw aimed: x0 = 96 in a room of
    // 150, 139 = 0.39 track capped in a long one.
    for (const auto& [room, rest] : {std::pair{150.0, 96.0}, std::pair{600.0, 139.0}, std::pair{80.0, 80.0}}) {
        BallPlay b(rolling(Roll::ball), 8, room, room);
        Pet pet = playingPet();
        pet.usingToy = false;  // the pet does not react: only the toy moves
        // Five seconds of drag at 2.6 leave a factor of exp(-13), about 2e-6, of the throw's
        // speed, so what is left of the glide fits the 1e-3 tolerance.
        for (int f = 0; f < 300; ++f) b.tick(1.0 / 60, 0, pet, Model::cat, nullptr, -500, 1, 0, room, std::nullopt);
        EXPECT_NEAR(b.position.x, rest, 1e-3) << room;
        EXPECT_EQ(b.position.y, 21);
    }
}

TEST(BallPointer, AKickNeedsTwoStepsWithAMovingPointer) {
    BallPlay b = restingAt(150);
    Pet pet = playingPet();
    pet.pose.onPaws = 0;  // no swing of its own
    still(b, pet, 1, Point{150, 25});
    EXPECT_EQ(b.userHits, 0) << "no pointer the step before";
    still(b, pet, 1.01, Point{150, 25});
    EXPECT_EQ(b.userHits, 0) << "a pointer that does not move";
    // The pointer moves from 150 to 146 over the toy, so the kick is to the left. It is applied
    // before the physics of the same step, hence the drag on -205 (about -200.6) and the gravity
    // on 112 (about 104.6).
    b.tick(1.0 / 120, 1.02, pet, Model::cat, nullptr, 100, 1, 0, 300, Point{146, 25});
    EXPECT_EQ(b.userHits, 1);
    EXPECT_NEAR(b.velocity.x, -205 * std::exp(-2.6 / 120), 1e-9) << "toward smaller x, as the pointer moved";
    EXPECT_NEAR(b.velocity.y, 112 - 890.0 / 120, 1e-9);
    EXPECT_EQ(b.nextPush, 1.02 + 0.42);
    EXPECT_EQ(b.direction, 1) << "away from the pet behind it";
    // The pointer has moved again, back from 146 to 150, but age 1.03 is still before nextPush at
    // 1.44.
    still(b, pet, 1.03, Point{150, 25});
    EXPECT_EQ(b.userHits, 1) << "not again before nextPush";
}

TEST(BallPointer, APinnedToyIgnoresThePointer) {
    BallPlay b = restingAt(150);
    b.catching = true;
    b.closing = 0.9;
    // The release lies after both ages used below, so the toy stays pinned throughout, even
    // through the second step, where time passes and the pointer moves by 10.
    b.release = 2;
    Pet pet = playingPet();
    still(b, pet, 1, Point{150, 25});
    b.tick(1.0 / 60, 1.02, pet, Model::cat, nullptr, 100, 1, 0, 300, Point{140, 25});
    EXPECT_EQ(b.userHits, 0);
    EXPECT_EQ(b.position, (Point{150, 21}));
}

// Starts one swing at age and returns the move chosen.
Play swingAt(BallPlay& b, Pet& pet, double age) {
    // Clearing the running swing and making the next one due at once lets callers draw many moves
    // at the same age. petHits and the last play are left alone, since the choice of move depends
    // on them.
    b.swingStart.reset();
    b.next = 0;
    still(b, pet, age);
    EXPECT_TRUE(b.swingStart) << "the swing did not start";
    return b.play;
}

TEST(BallMoves, ANarrowRoomAndTheSoloPlayNeverChaseForAPin) {
    for (const bool solo : {false, true}) {
        // The solo play gets a room of 200, not the narrow 60, so the two reasons for never
        // catching up are tried apart.
        BallPlay b = restingAt(40, solo ? 200 : 60, solo ? 200 : 60, solo);
        Pet pet = playingPet();
        std::set<Play> seen;
        for (int i = 0; i < 200; ++i) {
            b.petHits = i % 2;  // solo: before and after its first hit
            seen.insert(swingAt(b, pet, 1));
        }
        // The moves are drawn at random, so 200 swings are gathered; seeing both drive and tap
        // shows that the choice really varied.
        EXPECT_FALSE(seen.count(Play::catchUp)) << (solo ? "solo" : "narrow");
        EXPECT_TRUE(seen.count(Play::drive));
        EXPECT_TRUE(seen.count(Play::tap));
    }
}

TEST(BallMoves, AfterTheFirstHitConsecutiveSwingsDiffer) {
    BallPlay b = restingAt(100, 150, 150);
    Pet pet = playingPet();
    // The rule against repeating a move holds once the toy has been hit, so the test starts from
    // one hit.
    b.petHits = 1;
    Play last = swingAt(b, pet, 1);
    for (int i = 0; i < 300; ++i) {
        const Play now = swingAt(b, pet, 1);
        EXPECT_NE(now, last) << "swing " << i;
        last = now;
    }
}

TEST(BallMoves, NearTheEndThePetOnlyTaps) {
    BallPlay b = restingAt(100, 400, 400);
    Pet pet = playingPet();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(swingAt(b, pet, b.lifetime - 1.5), Play::tap);
}

TEST(BallMoves, NoSwingUnlessThePetFacesTheToyOnItsPaws) {
    // The two failing rows each spoil one condition and keep the other at 1, so neither can hide
    // behind the other.
    for (const auto& [turn, onPaws, swings] :
         {std::tuple{1.0, 1.0, true}, std::tuple{0.9, 1.0, false}, std::tuple{1.0, 0.8, false}}) {
        BallPlay b = restingAt(150);
        Pet pet = playingPet();
        pet.pose.turn = turn;
        pet.pose.onPaws = onPaws;
        b.next = 0;
        still(b, pet, 1);
        EXPECT_EQ(b.swingStart.has_value(), swings) << turn << " " << onPaws;
    }
}

TEST(BallPose, AtTheStartThePetKeepsItsPoseButWatchesTheToy) {
    Pet pet = playingPet();
    pet.pose.sway = 0.3;
    pet.pose.crouch = 0.2;
    pet.pose.nod = -0.4;
    pet.pose.yaw = 0.5;
    pet.pose.gaze = {0.2, -0.1};
    const BallPlay b(rolling(Roll::yarn), 1, 300, 300);
    // Age 0 is before any blending toward the play's own pose, which is why the fields below are
    // compared exactly.
    const PetShow::Frame f = b.presentation(pet, 0, 20, -1);
    EXPECT_EQ(f.rise, 0);
    for (double Pose::*field : {&Pose::sway, &Pose::crouch, &Pose::pitch, &Pose::tipSwing, &Pose::swing, &Pose::nod,
                                &Pose::yaw}) {
        EXPECT_EQ(f.pose.*field, pet.pose.*field);
    }
    EXPECT_EQ(f.pose.gaze, pet.pose.gaze);
    EXPECT_EQ(f.pose.sweep, 0);
    EXPECT_EQ(f.pose.ballGrip, 0);
    // Facing -1 mirrors the offset from the pet at 20, and the result is held within 71: a toy at
    // 60 would give -40, one at 120 would give -71 instead of -100.
    EXPECT_EQ(f.pose.ballX, clamp(-(b.position.x - 20), -71, 71));
}

TEST(SoloBall, NoThirdSwingAfterTheSecondHit) {
    int twice = 0;
    // Odd seeds play at the gentle pace and even ones at the playful pace, so both are covered.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        Pet pet = testing::stagePet(600, seed);
        std::optional<ToyPlay> toy;
        // A solo play may not be available at once. The pet is ticked only after a failed try, so
        // a play that does start gets the pet exactly as it was when the play was made.
        for (int f = 0; f < 20 && !toy; ++f) {
            toy = ToyPlay::solo(pet, rolling(Roll::yarn, seed % 2 ? Pace::gentle : Pace::playful));
            if (!toy) pet.tick(testing::kFrame, Point{0, 0}, false);
        }
        ASSERT_TRUE(toy) << seed;
        const testing::PlayRun run = testing::runPlay(pet, *toy, Model::cat, nullptr, [](const Pet&, const ToyPlay& t, int) {
            if (t.ball->petHits >= 2) {
                // Putting the next swing at the end of the lifetime is what rules out a third one;
                // this is checked on each frame from the second hit on.
                EXPECT_EQ(t.ball->next, t.ball->lifetime);
            }
        });
        EXPECT_LE(run.toy.petHits, 2);
        twice += run.toy.petHits == 2;
        // The play must end by itself: a lifetime of 10 s allows at most 601 frames, one of them
        // for rounding in the summed frame times.
        EXPECT_LE(run.frames, static_cast<int>(std::ceil(run.toy.lifetime() * 60)) + 1);
    }
    // Without at least one play reaching two hits, the check inside the callback would never have
    // run.
    EXPECT_GT(twice, 0) << "some solo plays hit the toy twice";
}

}  // namespace
}  // namespace quillbox
