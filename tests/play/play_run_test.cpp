// Whole plays on the stage pet, for every toy, body plan and pace: the pet gets to the toy,
// everything stays finite and inside the play's room, the play ends in time, and the same
// seed replays the same play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "play_fixture.h"

namespace quillbox {
namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;
using Model = PetShow::Model;

struct Toy {
    const char* name;
    Prop kind;
    Roll roll;
    Air air;
};

const Toy kToys[] = {{"yarn", Prop::roll, Roll::yarn, Air::bubbles},
                     {"ball", Prop::roll, Roll::ball, Air::bubbles},
                     {"chestnut", Prop::roll, Roll::chestnut, Air::bubbles},
                     {"bubbles", Prop::air, Roll::yarn, Air::bubbles},
                     {"leaf", Prop::air, Roll::yarn, Air::leaf}};

struct RunCase {
    Toy toy;
    Model model;
    Pace pace;
};

std::string caseName(const RunCase& c) {
    const char* models[] = {"cat", "monkey", "dog"};
    return std::string(c.toy.name) + "_" + models[static_cast<int>(c.model)] +
           (c.pace == Pace::gentle ? "_gentle" : "_playful");
}

std::vector<RunCase> allRuns() {
    std::vector<RunCase> runs;
    for (const Toy& toy : kToys)
        for (const Model model : PetShow::allModels)
            for (const Pace pace : {Pace::gentle, Pace::playful}) runs.push_back({toy, model, pace});
    return runs;
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class PlayRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(PlayRunTest, ThePetPlaysInsideTheRoomAndTheToyEndsInTime) {
    const RunCase& c = GetParam();
    Pet pet = testing::stagePet();
    const ToyPlay toy = testing::startPlay(pet, c.toy.kind, testing::book(c.toy.roll, c.toy.air, c.pace));
    const double lifetime = toy.lifetime();
    const testing::PlayRun run = testing::runPlay(pet, toy, c.model, nullptr, [&](const Pet& p, const ToyPlay& t, int) {
        ASSERT_TRUE(finite(p.center));
        ASSERT_TRUE(finite(t.position));
        EXPECT_TRUE(p.bounds().contains(Rect(p.center, Size{0, 0})) || p.floorSpan().contains(p.center.x));
        EXPECT_LE(t.age, lifetime + 1e-9);
        const PetShow::Frame shown = t.presentation(p, c.model);
        EXPECT_TRUE(std::isfinite(shown.rise));
        EXPECT_GE(shown.rise, 0);
        EXPECT_LE(shown.rise, std::max(0.0, p.bounds().maxY() - p.center.y) + 1e-9);
        if (t.ball) {
            const BallPlay& b = *t.ball;
            EXPECT_GE(b.position.x, 12);
            EXPECT_LE(b.position.x, t.limit);
            EXPECT_GE(b.position.y, 21);
            EXPECT_TRUE(std::isfinite(b.angle));
            EXPECT_GE(b.pinWeight, 0);
            EXPECT_LE(b.pinWeight, 1);
        }
        if (t.soap) {
            EXPECT_LE(t.soap->bubbles.size(), 4u);
            for (const SoapPlay::Bubble& b : t.soap->bubbles) {
                ASSERT_TRUE(finite(b.center));
                if (b.visible) {
                    EXPECT_GE(b.center.x, 9);
                }
                EXPECT_LE(b.center.x, t.limit);
            }
        }
        if (t.heldLeaf) {
            EXPECT_TRUE(finite(*t.heldLeaf));
        }
    });
    EXPECT_TRUE(run.toy.finished);
    EXPECT_EQ(run.frames, static_cast<int>(std::ceil(lifetime / testing::kFrame - 1e-9)));
    EXPECT_GT(run.toy.petHits, 0) << "the pet reaches its toy";
    EXPECT_EQ(run.toy.userHits, 0);
    EXPECT_FALSE(run.pet.usingToy);
}

TEST_P(PlayRunTest, TheSameSeedReplaysTheSamePlay) {
    const RunCase& c = GetParam();
    const auto once = [&](std::uint64_t seed) {
        Pet pet = testing::stagePet(93, seed);
        const ToyPlay toy = testing::startPlay(pet, c.toy.kind, testing::book(c.toy.roll, c.toy.air, c.pace));
        // A pointer sweeping through the play's room, so that kicks and bursts replay too.
        return testing::runPlay(pet, toy, c.model, nullptr, {}, 1500, [](int f) {
            return std::optional<Point>(Point{60 + 2.0 * (f % 300), 70 + 40 * std::sin(f / 9.0)});
        });
    };
    const testing::PlayRun a = once(41);
    const testing::PlayRun b = once(41);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_TRUE(a.toy == b.toy);
    EXPECT_TRUE(a.pet == b.pet);
}

INSTANTIATE_TEST_SUITE_P(AllToys, PlayRunTest, ::testing::ValuesIn(allRuns()),
                         [](const auto& info) { return caseName(info.param); });

TEST(PlayRun, DifferentSeedsPlayDifferently) {
    const auto ballTrace = [](std::uint64_t seed) {
        Pet pet = testing::stagePet(93, seed);
        const ToyPlay toy = testing::startPlay(pet, Prop::roll, testing::book(Roll::ball, Air::bubbles, Pace::playful));
        return testing::runPlay(pet, toy, Model::cat).toy.ball->position;
    };
    EXPECT_NE(ballTrace(41), ballTrace(42));
}

}  // namespace
}  // namespace quillbox
