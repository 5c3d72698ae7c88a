// Soap bubbles: how a wave is laid out, when bubbles show and burst, and the timing near the
// end of the play.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviour/pet_fixture.h"
#include "play/soap_play.h"
#include "play_fixture.h"

namespace quillbox {
namespace {

using Move = SoapPlay::Move;
using Model = PetShow::Model;

// A playing pet on the floor; with `low` its head is within 8 units of the top of its bounds.
Pet bubblePet(bool low) {
    // Scale 1 makes points and toy units equal, so the low pet has exactly 4 units of headroom.
    Pet pet = testing::makePet(5, testing::kScreen, 1);
    pet.center = {500, pet.dockY()};
    if (low) pet.center.y = pet.bounds().maxY() - 4;
    pet.usingToy = true;
    return pet;
}

// The first wave of a play, laid out with the pet at actor.
SoapPlay firstWave(std::uint64_t seed, const Pet& pet, double actor, double room = 385, bool gentle = false) {
    // One tick at age 1/60 is enough to lay out the wave. It works on a copy, so the caller's pet
    // stays as it was. The anchor is derived from the actor position: a pet at 500 with actor 40
    // has it at 460, the number the later ticks pass.
    SoapPlay soap(seed, gentle);
    Pet p = pet;
    soap.tick(1.0 / 60, 1.0 / 60, p, Model::cat, nullptr, actor, 1, pet.center.x - actor, room, std::nullopt);
    return soap;
}

TEST(SoapWaves, WithoutHeadroomNoBubbleIsJumpedAndDabReplacesReach) {
    int dabs = 0;
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        const SoapPlay soap = firstWave(seed, bubblePet(true), 40);
        ASSERT_FALSE(soap.bubbles.empty());
        for (const SoapPlay::Bubble& b : soap.bubbles) {
            EXPECT_TRUE(b.move == Move::tap || b.move == Move::dab) << static_cast<int>(b.move);
            EXPECT_LE(b.height, 4) << "no higher than the headroom";
            // Counts the dabs over all seeds, so that the check after the loop fails if only taps
            // ever come up.
            dabs += b.move == Move::dab;
        }
    }
    EXPECT_GT(dabs, 0);
}

TEST(SoapWaves, TheSideOfEachBubbleFollowsThePetsDistanceFromTheAnchor) {
    // No walk without headroom, so the spot is the pet's own place.
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        const SoapPlay nearPlay = firstWave(seed, bubblePet(true), 80);
        for (const SoapPlay::Bubble& b : nearPlay.bubbles) EXPECT_EQ(b.sign, 1) << "all on the forward side";
        const SoapPlay farPlay = firstWave(seed, bubblePet(true), 200);
        // Either side may come first, so the first bubble sets the reference. The second and third
        // lie opposite and a fourth returns: S, -S, -S, S.
        const double S = farPlay.bubbles[0].sign;
        for (std::size_t i = 0; i < farPlay.bubbles.size(); ++i) {
            EXPECT_EQ(farPlay.bubbles[i].sign, i == 1 || i == 2 ? -S : S) << "seed " << seed << " bubble " << i;
        }
    }
}

TEST(SoapWaves, BubblesRiseToMeetingPointsInsideTheRoom) {
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        // A room of 120 is far below the default 385, so a meeting point laid out without regard
        // to the room would show up here.
        const SoapPlay soap = firstWave(seed, bubblePet(false), 60, 120);
        EXPECT_EQ(soap.wave, 1);
        EXPECT_GE(soap.bubbles.size(), 2u);
        EXPECT_LE(soap.bubbles.size(), 4u);
        EXPECT_TRUE(soap.bubbles[0].move == Move::leap || soap.bubbles[0].move == Move::both) << "the first jumps";
        for (const SoapPlay::Bubble& b : soap.bubbles) {
            EXPECT_GE(b.aim.x, 10);
            EXPECT_LE(b.aim.x, 120);
            EXPECT_LE(b.aim.y, 225);
            EXPECT_GE(b.radius, 13);
            EXPECT_LE(b.radius, 22);
        }
    }
}

TEST(SoapBubbles, AHiddenEarlierBubbleHoldsBackTheNext) {
    SoapPlay soap = firstWave(3, bubblePet(true), 40);
    ASSERT_GE(soap.bubbles.size(), 2u);
    soap.bubbles[0].born = 100;  // not yet due
    soap.bubbles[0].visible = false;
    // The second bubble is long due at age 1, so only the hidden first one can keep it back. Its
    // birth moves to the current age, which lets it grow from nothing once it may show.
    soap.bubbles[1].born = 0;
    Pet pet = bubblePet(true);
    soap.tick(1.0 / 60, 1, pet, Model::cat, nullptr, 40, 1, 460, 385, std::nullopt);
    EXPECT_FALSE(soap.bubbles[1].visible);
    EXPECT_EQ(soap.bubbles[1].born, 1) << "it starts over when it may show";
}

TEST(SoapBubbles, OnlyAMovingPointerBurstsABubble) {
    SoapPlay soap = firstWave(3, bubblePet(true), 40);
    Pet pet = bubblePet(true);
    pet.pose.onPaws = 1;  // the pet stays out of it
    double age = 1.0 / 60;
    // Each step advances the age along with the frame time, as a real play does. The bursts are
    // timed by that age.
    const auto step = [&](std::optional<Point> mouse) {
        age += 1.0 / 60;
        soap.tick(1.0 / 60, age, pet, Model::cat, nullptr, 40, 1, 460, 385, mouse);
    };
    for (int f = 0; f < 30; ++f) step(std::nullopt);
    ASSERT_TRUE(soap.bubbles[0].visible);
    const Point at = soap.bubbles[0].center;
    // The first sample has no earlier pointer place to be measured against, and the second lies
    // only 0.4 further on. Both are inside the bubble, whose radius is at least 13, so position
    // alone does not burst it.
    step(at + Point{3, 0});
    step(at + Point{3.4, 0});
    EXPECT_EQ(soap.userHits, 0) << "moved by less than 0.5";
    // From 3.4 right of the centre to 3 left of it is a move of 6.4, well over the threshold.
    step(at + Point{-3, 0});
    EXPECT_EQ(soap.userHits, 1);
    EXPECT_TRUE(soap.bubbles[0].popped);
    ASSERT_EQ(soap.bursts.size(), 1u);
    EXPECT_EQ(soap.bursts[0].time, age);
    // 22 frames last about 0.367 s, just past the burst's life. 21 would land on the 0.35 s
    // boundary, where rounding decides.
    for (int f = 0; f < 22; ++f) step(std::nullopt);
    EXPECT_TRUE(soap.bursts.empty()) << "a burst lives 0.35 s";
}

TEST(SoapTiming, NoWaveInTheLastSecondAndAHalfAndNoMoveRunningPastTheEnd) {
    Pet pet = bubblePet(false);
    SoapPlay late(5, false);
    // A fresh play lays out its first wave on its first tick, as firstWave shows, so an empty list
    // here can only come from the late age.
    late.tick(1.0 / 60, late.lifetime - 1.53, pet, Model::cat, nullptr, 40, 1, 460, 385, std::nullopt);
    EXPECT_TRUE(late.bubbles.empty());
    EXPECT_EQ(late.wave, 0);

    // A full play: every move that starts ends 0.1 s before the end.
    Pet stage = testing::stagePet();
    const ToyPlay toy = testing::startPlay(stage, Prop::air, testing::book(PetSkin::Playbook::Roll::yarn,
                                                                          PetSkin::Playbook::Air::bubbles,
                                                                          PetSkin::Playbook::Pace::gentle));
    std::optional<double> started;
    testing::runPlay(stage, toy, Model::dog, nullptr, [&](const Pet&, const ToyPlay& t, int) {
        const SoapPlay& s = *t.soap;
        // The start time stays set while a move runs, so comparing it with the last one seen
        // checks each move once, on its first frame.
        if (s.start && s.start != started) {
            const SoapPlay::Bubble& b = s.bubbles[static_cast<std::size_t>(s.index)];
            // A move first watches, then acts, so its end is the start plus both times.
            EXPECT_LT(*s.start + b.watch + b.duration, s.lifetime - 0.1);
        }
        started = s.start;
    });
}

TEST(SoapPose, AtTheStartThePoseIsTheLivePose) {
    const Pet pet = testing::stagePet();
    // This play has not been ticked, so it has no wave or move that could alter the pose.
    const SoapPlay soap(9, false);
    const PetShow::Frame f = soap.presentation(pet, Model::monkey, 0, 1);
    const PetShow::Frame live = PetShow::live(pet, Model::monkey, std::nullopt);
    EXPECT_EQ(f.pose, live.pose);
    EXPECT_EQ(f.rise, live.rise);
}

}  // namespace
}  // namespace quillbox
