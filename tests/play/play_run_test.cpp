// Whole plays on the stage pet, for every toy, body plan and pace: the pet gets to the toy,
// everything stays finite and inside the play's room, the play ends in time, and the same
// seed replays the same play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "behaviour/random.h"
#include "model/math.h"
#include "play_fixture.h"

namespace quillbox {
namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;
using Model = PetShow::Model;

// The kind decides which of the two choices counts. The other one only fills the book: a rolling
// toy carries an air value it does not use, and the reverse.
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

// The model's integer value indexes the array, so the names must stay in the enum's order. All
// three parts are needed to keep the test names unique, as in leaf_dog_gentle.
std::string caseName(const RunCase& c) {
    const char* models[] = {"cat", "monkey", "dog"};
    return std::string(c.toy.name) + "_" + models[static_cast<int>(c.model)] +
           (c.pace == Pace::gentle ? "_gentle" : "_playful");
}

// The full product of toys, models and paces: 5 * 3 * 2 = 30 runs.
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
        // A failing ASSERT leaves only this callback, not the test, so the play runs on and later
        // frames are still checked.
        ASSERT_TRUE(finite(p.center));
        ASSERT_TRUE(finite(t.position));
        // The empty rectangle stands for the centre as a point. A pet outside its bounds still
        // passes if its x lies over the floor span.
        EXPECT_TRUE(p.bounds().contains(Rect(p.center, Size{0, 0})) || p.floorSpan().contains(p.center.x));
        EXPECT_LE(t.age, lifetime + 1e-9);
        const PetShow::Frame shown = t.presentation(p, c.model);
        EXPECT_TRUE(std::isfinite(shown.rise));
        EXPECT_GE(shown.rise, 0);
        // The rise may not lift the pet past the top of its bounds: with the top at 800 and the
        // centre at 760, at most 40. A pet already above the top may not rise at all, hence the
        // zero.
        EXPECT_LE(shown.rise, std::max(0.0, p.bounds().maxY() - p.center.y) + 1e-9);
        if (t.ball) {
            const BallPlay& b = *t.ball;
            // Toy positions are counted from the play's anchor, positive in the direction of play,
            // so the same limits hold for plays to either side. 21 is the ball's height when it
            // lies on the floor.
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
                // Only visible bubbles have to keep clear of the anchor. The far limit holds for
                // hidden ones too.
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
    // The small subtraction stops rounding noise from adding a frame: at 60 frames a second 11.9 s
    // is 714 frames, and a quotient a hair above 714 would otherwise round up to 715.
    EXPECT_EQ(run.frames, static_cast<int>(std::ceil(lifetime / testing::kFrame - 1e-9)));
    EXPECT_GT(run.toy.petHits, 0) << "the pet reaches its toy";
    // No pointer is passed to this run, so any user hit would be a false count.
    EXPECT_EQ(run.toy.userHits, 0);
    EXPECT_FALSE(run.pet.usingToy);
}

TEST_P(PlayRunTest, TheSameSeedReplaysTheSamePlay) {
    const RunCase& c = GetParam();
    // Builds pet and toy afresh for each call, so nothing carries over from the first run to the
    // second.
    const auto once = [&](std::uint64_t seed) {
        Pet pet = testing::stagePet(93, seed);
        const ToyPlay toy = testing::startPlay(pet, c.toy.kind, testing::book(c.toy.roll, c.toy.air, c.pace));
        // A pointer sweeping through the play's room, so that kicks and bursts replay too.
        return testing::runPlay(pet, toy, c.model, nullptr, {}, 1500, [](int f) {
            // The path depends on the frame number alone, so both runs see the same pointer. It
            // sweeps x from 60 to 658 in 300 frames, then starts again, while y swings between 30
            // and 110.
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
        // Only the seed differs between the two runs, so a different resting place of the ball
        // must come from it.
        return testing::runPlay(pet, toy, Model::cat).toy.ball->position;
    };
    EXPECT_NE(ballTrace(41), ballTrace(42));
}


// Plays on random stages: screens from short to wide, both pet sizes, the pet anywhere on the
// floor or on a window, every toy and body plan, with and without a wandering pointer. The
// toy stays finite and inside the play's room, the pet's rise stays under the top of its
// bounds, and the play ends within its lifetime.
TEST(PlayRun, RandomStagesKeepThePlayInsideItsRoom) {
    std::uint64_t stream = 2024;
    // Every call moves the one stream on, so adding or removing a draw changes all the stages
    // after it. The fixed start value keeps failures repeatable.
    const auto unit = [&] { return lcgDraw(stream); };
    int played = 0;  // plays that ran for more than two seconds
    for (int trial = 0; trial < 60; ++trial) {
        const Rect screen(0, 0, 400 + 1600 * unit(), 140 + 1000 * unit());
        const double scale = unit() < 0.5 ? 0.56 : 0.8;
        Pet pet(screen, scale, 1 + static_cast<std::uint64_t>(unit() * 1e9));
        pet.blinkStream = 5;
        const ClosedRange floor = pet.floorSpan();
        pet.center.x = mix(floor.lower, floor.upper, unit());
        if (unit() < 0.3 && screen.height() > 400) {
            const double w = 200 + 900 * unit();
            // The window starts a random part of its width left of the pet, so the pet's x falls
            // within it. With a width of 500 and a draw of 0.4 it reaches 200 to the left and 300
            // to the right.
            const Ledge window{7, Rect(pet.center.x - w * unit(), screen.height() * 0.3, w, screen.height() * 0.4)};
            pet.windows = {window};
            pet.focus = window;
            pet.footing = Footing::lower;
            pet.center.y = pet.height(Footing::lower, window);
            // Comes after focus, footing and height are set, so the range asked for is that of the
            // pet's new place. It pulls a pet near the window's end back to where it can stand.
            pet.center.x = clamp(pet.center.x, pet.range().lower, pet.range().upper);
        }
        // Relies on the draw staying below 1: 0.99 * 5 gives index 4, the last toy.
        const Toy& toy = kToys[static_cast<std::size_t>(unit() * 5)];
        const Model model = PetShow::allModels[static_cast<std::size_t>(unit() * 3)];
        const Pace pace = unit() < 0.5 ? Pace::gentle : Pace::playful;
        const bool pointer = unit() < 0.5;
        SCOPED_TRACE("trial " + std::to_string(trial) + " " + toy.name);

        // Has to come before the play is built and stepped, since a play whose pet is not using a
        // toy ends at its next step.
        pet.prepareToy(false);
        ASSERT_TRUE(pet.usingToy);
        const ToyPlay start(toy.kind, pet, testing::book(toy.roll, toy.air, pace));
        const double lifetime = start.lifetime();
        const Point anchor = start.foot(pet);
        const testing::PlayRun run = testing::runPlay(
            pet, start, model, nullptr,
            [&](const Pet& p, const ToyPlay& t, int) {
                ASSERT_TRUE(finite(p.center));
                ASSERT_TRUE(finite(t.position));
                if (t.finished) return;
                const PetShow::Frame shown = t.presentation(p, model);
                ASSERT_TRUE(std::isfinite(shown.rise));
                EXPECT_GE(shown.rise, 0);
                EXPECT_LE(shown.rise, std::max(0.0, p.bounds().maxY() - p.center.y) + 1e-9);
                if (t.ball) {
                    EXPECT_GE(t.ball->position.x, 12);
                    // The larger value keeps the allowed range from being empty if the limit is
                    // below 12.
                    EXPECT_LE(t.ball->position.x, std::max(12.0, t.limit));
                    EXPECT_GE(t.ball->position.y, 21);
                }
                if (t.soap) {
                    for (const SoapPlay::Bubble& b : t.soap->bubbles) {
                        ASSERT_TRUE(finite(b.center));
                        EXPECT_LE(b.center.x, t.limit);
                    }
                }
            },
            2000, [&](int f) -> std::optional<Point> {
                if (!pointer) return std::nullopt;
                // Runs ahead of the anchor at 7 points a frame and jumps back after 400 units,
                // which is 320 points at scale 0.8. Its height swings between 10 and 70 points
                // above the anchor.
                return anchor + Point{std::fmod(7.0 * f, 400 * scale) * start.side, 40 + 30 * std::sin(f / 7.0)};
            });
        EXPECT_TRUE(run.toy.finished);
        // An upper bound rather than an exact count, because a stage with too little room ends the
        // play early.
        EXPECT_LE(run.frames, static_cast<int>(std::ceil(lifetime / testing::kFrame)) + 1);
        played += run.frames > 120;
    }
    // Guards against an empty success: plays that end at once check almost nothing, so more than
    // 40 of the 60 must last over two seconds.
    EXPECT_GT(played, 40) << "most stages leave room to play";
}

}  // namespace
}  // namespace quillbox
