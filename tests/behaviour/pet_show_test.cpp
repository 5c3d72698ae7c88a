// The drawn pose: which model a pet is drawn as, the clips themselves, and when and how
// strongly a clip is mixed into the live pose.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviour/pet_show.h"
#include "pet_fixture.h"

namespace quillbox {
namespace {

using testing::makePet;
using testing::wakeUp;

TEST(PetShow, ModelForKindAndDescription) {
    PetSkin monkey;
    monkey.species = PetSkin::Species::monkey;
    PetSkin dog;
    dog.species = PetSkin::Species::dog;
    const struct {
        PetKind kind;
        std::optional<PetSkin> skin;
        PetShow::Model model;
    } cases[] = {
        {PetKind::blackCat, std::nullopt, PetShow::Model::cat},
        {PetKind::whiteDog, std::nullopt, PetShow::Model::dog},
        {PetKind::whiteDog, monkey, PetShow::Model::monkey},
        {PetKind::blackCat, monkey, PetShow::Model::monkey},
        {PetKind::blackCat, dog, PetShow::Model::cat},   // a described dog drawn with the cat's kind
    };
    for (const auto& c : cases) EXPECT_EQ(PetShow::modelFor(c.kind, c.skin), c.model);
}

TEST(PetShow, SampleStartsFromTheSeatedBasePose) {
    for (const PetShow::Model model : PetShow::allModels) {
        for (int clip = 0; clip < 4; ++clip) {
            const PetShow::Frame at0 = PetShow::sample(model, clip, 0);
            Pose base;
            base.t = 0.6;
            base.seated = 1;
            EXPECT_EQ(at0.pose, base) << "the base pose, without the cat's catch contact";
            EXPECT_EQ(at0.rise, 0);
        }
    }
    // The shared blink at about 3.5 s, in a clip that leaves the eyes alone.
    EXPECT_NEAR(PetShow::sample(PetShow::Model::cat, PetShow::greetingClip, 3.56).pose.closed, 1, 0.05);
    // The cat's pounce lifts it by 48 points at its peak; the dog's contact switches at 1.7 s.
    EXPECT_DOUBLE_EQ(PetShow::sample(PetShow::Model::cat, PetShow::catchClip, 1.24).rise, 48);
    EXPECT_DOUBLE_EQ(PetShow::sample(PetShow::Model::dog, PetShow::catchClip, 1.69).pose.contact->power, 0.75);
    EXPECT_DOUBLE_EQ(PetShow::sample(PetShow::Model::dog, PetShow::catchClip, 1.7).pose.contact->power, 0.52);
    // The nap clip lays the cat down; the monkey keeps sitting.
    EXPECT_NEAR(PetShow::sample(PetShow::Model::cat, PetShow::napClip, 2.5).pose.lie, 1, 1e-9);
    EXPECT_EQ(PetShow::sample(PetShow::Model::monkey, PetShow::napClip, 2.5).pose.lie, 0);
    EXPECT_EQ(PetShow::sample(PetShow::Model::monkey, PetShow::strokedClip, 2).pose.side, -1);
}

// A pet sitting quietly, as the shell sees it between moves.
Pet quietPet() {
    Pet pet = makePet();
    wakeUp(pet);
    pet.activity = Activity::sit;
    pet.pose.seated = 1;
    return pet;
}

TEST(PetShow, LiveGatesTheClips) {
    // Moving, clinging, falling or rolling: the own pose comes back and nothing rises.
    for (double Pose::*busy : {&Pose::walk, &Pose::wall, &Pose::fall, &Pose::roll}) {
        Pet pet = quietPet();
        pet.pose.*busy = 1;
        const PetShow::Frame shown = PetShow::live(pet, PetShow::Model::cat, 1.24);
        EXPECT_EQ(shown.pose, pet.pose);
        EXPECT_EQ(shown.rise, 0);
    }
    // A goal or food: no clip.
    Pet walking = quietPet();
    walking.goal = walking.center + Point{100, 0};
    EXPECT_EQ(PetShow::live(walking, PetShow::Model::cat, 1.24).pose, walking.pose);
    Pet fed = quietPet();
    fed.food = fed.center;
    EXPECT_EQ(PetShow::live(fed, PetShow::Model::cat, 1.24).pose, fed.pose);
    // Catch times outside the clip.
    for (const double catchTime : {0.0, -1.0, 5.0, 7.0})
        EXPECT_EQ(PetShow::live(quietPet(), PetShow::Model::cat, catchTime).pose, quietPet().pose) << catchTime;
}

TEST(PetShow, LiveTimesStrokesAndGreetings) {
    Pet stroked = quietPet();
    stroked.strokedAt = stroked.pose.t;
    EXPECT_EQ(PetShow::live(stroked, PetShow::Model::cat, std::nullopt).pose, stroked.pose) << "u = 0: no clip";
    stroked.strokedAt = stroked.pose.t - 1.3;   // clip time 2.5, fully weighted
    const PetShow::Frame purring = PetShow::live(stroked, PetShow::Model::cat, std::nullopt);
    const Pose clip = PetShow::sample(PetShow::Model::cat, PetShow::strokedClip, 2.5).pose;
    EXPECT_DOUBLE_EQ(purring.pose.purr, clip.purr);
    EXPECT_DOUBLE_EQ(purring.pose.seated, clip.seated);

    Pet greeting = quietPet();
    greeting.greeting = 2.4;
    EXPECT_EQ(PetShow::live(greeting, PetShow::Model::dog, std::nullopt).pose, greeting.pose);
    greeting.greeting = 0.1;   // u = 4.79, fading out
    const PetShow::Frame late = PetShow::live(greeting, PetShow::Model::dog, std::nullopt);
    const double u = 5 * (2.4 - 0.1) / 2.4;
    const double weight = ease(u / 0.55) * ease((5 - u) / 0.82);
    EXPECT_GT(weight, 0);
    EXPECT_LT(weight, 0.2);
    const Pose greet = PetShow::sample(PetShow::Model::dog, PetShow::greetingClip, u).pose;
    EXPECT_DOUBLE_EQ(late.pose.sniff, mix(greeting.pose.sniff, greet.sniff, weight));
    // A later rule is not tried when the chosen clip is out of time.
    Pet both = quietPet();
    both.greeting = 2.4;
    both.strokedAt = both.pose.t - 1.3;
    EXPECT_EQ(PetShow::live(both, PetShow::Model::cat, std::nullopt).pose, both.pose);
}

TEST(PetShow, CatchRiseStaysUnderTheBounds) {
    Pet roomy = quietPet();
    EXPECT_NEAR(PetShow::live(roomy, PetShow::Model::cat, 1.24).rise, 48 * roomy.scale, 1e-9);
    Pet cramped = quietPet();
    cramped.center.y = cramped.bounds().maxY() - 5;
    EXPECT_DOUBLE_EQ(PetShow::live(cramped, PetShow::Model::cat, 1.24).rise, 5);
}

TEST(PetShow, SleepingMonkeySitsUp) {
    Pet pet = quietPet();
    pet.activity = Activity::sleep;
    pet.sleepTime = 3;
    pet.pose.seated = 0;
    pet.pose.lie = 1;
    pet.pose.nap = 1;
    const PetShow::Frame monkey = PetShow::live(pet, PetShow::Model::monkey, std::nullopt);
    EXPECT_DOUBLE_EQ(monkey.pose.seated, 1);
    EXPECT_DOUBLE_EQ(monkey.pose.lie, 0);
    const PetShow::Frame cat = PetShow::live(pet, PetShow::Model::cat, std::nullopt);
    EXPECT_EQ(cat.pose, pet.pose);
}

}  // namespace
}  // namespace quillbox
