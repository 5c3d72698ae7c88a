// Toy plays: where a play goes beside the pet and how much room it takes, the geometry that
// ties it to the screen, how a step ends it, the solo play's gates, and the leaf play.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviour/pet_fixture.h"
#include "behaviour/random.h"
#include "play/meal_center.h"
#include "play/toy_play.h"
#include "play_fixture.h"

namespace quillbox {
namespace {

using testing::book;
using testing::kFrame;
using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;
using Model = PetShow::Model;

const PetSkin::Playbook kBall = book(Roll::ball, Air::bubbles, Pace::playful);

// A settled pet on the floor at x of a screen, ready to play.
Pet floorPet(Rect screen, double scale, double x) {
    Pet pet = testing::makePet(7, screen, scale);
    pet.center = {x, pet.dockY()};
    pet.usingToy = true;
    return pet;
}

TEST(Prop, RawValuesAreThePaletteTags) {
    EXPECT_EQ(propFromRaw(0), Prop::food);
    EXPECT_EQ(propFromRaw(1), Prop::roll);
    EXPECT_EQ(propFromRaw(2), Prop::air);
    EXPECT_EQ(propFromRaw(3), std::nullopt);
    EXPECT_EQ(propFromRaw(-1), std::nullopt);
    EXPECT_EQ(allProps, (std::array<Prop, 3>{Prop::food, Prop::roll, Prop::air}));
}

// The start on the floor of a screen, computed by hand from the room on each side.
struct StartCase {
    const char* name;
    Rect screen;
    double scale;
    double x;
    bool nearTop;  // the pet stands within 94 s of the screen's top edge
    Prop kind;
    double side, offset, limit, launchX;
    double travel;  // the ball's run, or -1
};

class ToyPlayStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ToyPlayStart, RoomSideAndAnchor) {
    const StartCase& c = GetParam();
    Pet pet = floorPet(c.screen, c.scale, c.x);
    if (c.nearTop) pet.center.y = pet.bounds().maxY() + 1;
    const ToyPlay toy(c.kind, pet, kBall);
    EXPECT_EQ(toy.side, c.side);
    EXPECT_NEAR(toy.offset, c.offset, 1e-9);
    EXPECT_NEAR(toy.limit, c.limit, 1e-9);
    EXPECT_NEAR(toy.launchX, c.launchX, 1e-9);
    EXPECT_LE(toy.launchX, 162);
    if (c.travel >= 0) {
        ASSERT_TRUE(toy.ball);
        EXPECT_NEAR(toy.ball->track, std::min(c.travel, c.limit), 1e-9);
        EXPECT_EQ(toy.position, toy.ball->position);
    } else {
        EXPECT_FALSE(toy.ball);
        EXPECT_EQ(toy.position, (Point{c.launchX, 34}));
    }
}

// Screen 1440 wide at 0.8: the floor runs 76.8...1363.2. Screen 600 wide at 1: 96...504.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToyPlayStart,
    ::testing::Values(
        // Equal room both ways goes right; the ceiling 385 caps the room; no start offset
        // because the ceiling is not above the larger room.
        StartCase{"tieGoesRight", Rect(0, 0, 1440, 875), 0.8, 720, false, Prop::roll, 1, 720, 385, 162, 804},
        // More room on the left: the play goes left, free distance to the screen's left edge.
        StartCase{"leftwards", Rect(0, 0, 1440, 875), 0.8, 1300, false, Prop::roll, -1, 1300, 385, 162, 1529},
        // A small screen: the ceiling lies above the room, so the rolling toy starts
        // min(left, right, H - M) = 131 behind the pet.
        StartCase{"startBehind", Rect(0, 0, 600, 875), 1, 250, false, Prop::roll, 1, 119, 385, 162, 385},
        // The same pet with the leaf: no start offset, the free distance caps the room.
        StartCase{"noOffsetForAir", Rect(0, 0, 600, 875), 1, 250, false, Prop::air, 1, 250, 327, 162, -1},
        // Near the top the ceiling is 82 and the ball gets no run.
        StartCase{"nearTop", Rect(0, 0, 1440, 875), 0.8, 720, true, Prop::roll, 1, 720, 82, 82, 0},
        StartCase{"nearTopFood", Rect(0, 0, 1440, 875), 0.8, 720, true, Prop::food, 1, 720, 82, 82, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToyPlayStart, TinyRoomFloorsTheLimitAndEndsAtTheFirstStep) {
    // A narrow window: 14 units free each side of the pet, 50 to the window's end.
    Pet pet = floorPet(testing::kScreen, 1, 600);
    const Ledge narrow{9, Rect(550, 300, 100, 200)};
    testing::standOn(pet, {narrow}, narrow, Footing::lower, 600);
    pet.usingToy = true;
    for (const auto& [kind, floor] : {std::pair{Prop::roll, 32.0}, std::pair{Prop::air, 48.0}}) {
        Pet p = pet;
        ToyPlay toy(kind, p, kBall);
        EXPECT_EQ(toy.limit, floor);
        EXPECT_EQ(toy.launchX, floor);
        toy.tick(kFrame, p, Model::cat, nullptr, std::nullopt);
        EXPECT_TRUE(toy.finished);
        EXPECT_FALSE(p.usingToy) << "the pet is told the play is over";
    }
}

TEST(ToyPlayStart, OnAShelfWithoutAControlTheScreenIsTheSurface) {
    // The window ends 150 right of the pet; the screen much later.
    const Ledge window{4, Rect(300, 300, 500, 300)};
    Pet onWindow = floorPet(testing::kScreen, 1, 650);
    testing::standOn(onWindow, {window}, window, Footing::lower, 650);
    Pet onShelf = onWindow;
    onShelf.footing = Footing::shelf;  // no control rectangle
    const ToyPlay windowPlay(Prop::air, onWindow, kBall);
    const ToyPlay shelfPlay(Prop::air, onShelf, kBall);
    // The room on either side is the window's walkable span (314...764): 336 left, 114 right.
    EXPECT_EQ(windowPlay.side, -1);
    EXPECT_EQ(shelfPlay.side, -1);
    // Free distance: to the window's left edge (350) versus the screen's (650).
    EXPECT_NEAR(windowPlay.limit, 350 - 23, 1e-9);
    EXPECT_NEAR(shelfPlay.limit, 385, 1e-9);
    // The anchor is measured from the window either way.
    EXPECT_NEAR(shelfPlay.offset, 350, 1e-9);
}

TEST(ToyPlayGeometry, AnchorAndLayerTravelWithTheWindow) {
    const Ledge window{4, Rect(300, 300, 800, 300)};
    Pet pet = floorPet(testing::kScreen, 0.8, 500);
    testing::standOn(pet, {window}, window, Footing::lower, 500);
    const ToyPlay toy(Prop::air, pet, kBall);
    const Point a = toy.foot(pet);
    EXPECT_NEAR(a.x, 500, 1e-9);
    EXPECT_NEAR(a.y, pet.center.y - 84 * 0.8, 1e-9);
    const Rect r = toy.rect(pet);
    EXPECT_NEAR(r.minX(), a.x - 58 * 0.8, 1e-9);
    EXPECT_NEAR(r.minY(), a.y - 16 * 0.8, 1e-9);
    EXPECT_NEAR(r.width(), 498 * 0.8, 1e-9);
    EXPECT_NEAR(r.height(), 284 * 0.8, 1e-9);

    // The window moves by (37, -12); the pet moves with it.
    Pet moved = pet;
    moved.focus->frame = window.frame.offsetBy(37, -12);
    moved.center = moved.center + Point{37, -12};
    EXPECT_NEAR(toy.foot(moved).x, a.x + 37, 1e-9);
    EXPECT_NEAR(toy.foot(moved).y, a.y - 12, 1e-9);
    EXPECT_NEAR(toy.rect(moved).minX(), r.minX() + 37, 1e-9);

    // Another surface: the anchor lies at its left edge plus the offset.
    moved.focus = Ledge{5, Rect(20, 100, 900, 300)};
    EXPECT_NEAR(toy.foot(moved).x, 20 + toy.offset, 1e-9);

    // A play to the left mirrors the layer about the anchor.
    Pet right = floorPet(testing::kScreen, 0.8, 1300);
    const ToyPlay left(Prop::air, right, kBall);
    ASSERT_EQ(left.side, -1);
    EXPECT_NEAR(left.rect(right).minX(), left.foot(right).x - 440 * 0.8, 1e-9);
    const Point p = left.relative(left.foot(right) + Point{-80, 40}, right);
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
}

TEST(ToyPlayLifetime, FollowsTheToyAndThePace) {
    Pet pet = floorPet(testing::kScreen, 0.8, 700);
    EXPECT_EQ(ToyPlay(Prop::air, pet, book(Roll::yarn, Air::leaf, Pace::gentle)).lifetime(), 11.8);
    EXPECT_EQ(ToyPlay(Prop::air, pet, book(Roll::yarn, Air::leaf, Pace::playful)).lifetime(), 10.6);
    EXPECT_EQ(ToyPlay(Prop::air, pet, book(Roll::yarn, Air::bubbles, Pace::gentle)).lifetime(), 11.6);
    EXPECT_EQ(ToyPlay(Prop::roll, pet, kBall).lifetime(), 11.9);
}

TEST(ToyPlayStep, AFinishedPlayStaysFinishedAndUnchanged) {
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, Prop::roll, kBall);
    toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
    toy.finished = true;
    const ToyPlay before = toy;
    const Pet petBefore = pet;
    toy.tick(kFrame, pet, Model::cat, nullptr, Point{120, 80});
    EXPECT_EQ(toy, before);
    EXPECT_EQ(pet, petBefore);
}

TEST(ToyPlayStep, APetNoLongerPlayingEndsThePlayQuietly) {
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, Prop::air, kBall);
    pet.interrupt(3);  // someone else stopped the pet
    const Pet petBefore = pet;
    toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
    EXPECT_TRUE(toy.finished);
    EXPECT_EQ(toy.age, 0) << "it does not even age";
    EXPECT_EQ(pet, petBefore) << "the pet is not interrupted again";
}

TEST(ToyPlayStep, EndsWhenItsTimeIsOver) {
    Pet pet = testing::stagePet();
    const ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, Pace::playful));
    const testing::PlayRun run = testing::runPlay(pet, toy, Model::cat);
    EXPECT_TRUE(run.toy.finished);
    EXPECT_EQ(run.frames, static_cast<int>(std::ceil(10.6 / kFrame - 1e-9)));
    EXPECT_FALSE(run.pet.usingToy);
}

TEST(ToyPlayStep, ShrinkingTheWindowByMoreThanFiveUnitsEndsThePlay) {
    const Ledge window{4, Rect(100, 300, 900, 300)};
    Pet pet = floorPet(testing::kScreen, 1, 300);
    testing::standOn(pet, {window}, window, Footing::lower, 300);
    pet.usingToy = false;
    ToyPlay toy = testing::startPlay(pet, Prop::air, kBall);
    ASSERT_EQ(toy.side, 1);
    // The room is the free distance to the window's right edge: 700 - 23, capped at 385.
    ASSERT_EQ(toy.limit, 385);
    for (const auto& [cut, ends] : {std::pair{0.0, false}, std::pair{292.0, false}, std::pair{297.5, true}}) {
        Pet p = pet;
        ToyPlay t = toy;
        p.focus->frame.size.width -= cut;
        t.tick(kFrame, p, Model::cat, nullptr, std::nullopt);
        EXPECT_EQ(t.finished, ends) << "window cut by " << cut;
    }
}

// A solo-ready pet on the floor with `left` and `right` units free in its solo span.
Pet soloPet(double left, double right) {
    // At scale 1 the floor span runs from 96 to the screen's width less 96.
    Pet pet = testing::makePet(11, Rect(0, 0, 192 + left + right, 875), 1);
    pet.center = {96 + left, pet.dockY()};
    pet.activity = Activity::idle;
    return pet;
}

TEST(SoloToyPlay, NeedsAHundredAndFiftyUnitsOnOneSide) {
    struct Case {
        double left, right;
        bool starts;
        double side;
    };
    for (const Case& c : {Case{149, 149, false, 0}, Case{150, 20, true, -1}, Case{20, 150, true, 1},
                          Case{149.5, 149.9, false, 0}}) {
        Pet pet = soloPet(c.left, c.right);
        const Pet before = pet;
        const std::optional<ToyPlay> toy = ToyPlay::solo(pet, kBall);
        ASSERT_EQ(toy.has_value(), c.starts) << c.left << " / " << c.right;
        if (!toy) {
            EXPECT_EQ(pet, before) << "no play: the pet is not prepared";
            continue;
        }
        EXPECT_EQ(toy->side, c.side);
        EXPECT_EQ(toy->limit, 150);
        EXPECT_TRUE(toy->isSolo());
        EXPECT_EQ(toy->kind, Prop::roll);
        ASSERT_TRUE(toy->ball);
        EXPECT_TRUE(toy->ball->solo);
        EXPECT_EQ(toy->ball->track, 150);
        EXPECT_NEAR(toy->foot(pet).x, pet.center.x, 1e-9) << "the anchor is the pet itself";
        EXPECT_TRUE(pet.usingToy);
    }
}

TEST(SoloToyPlay, WithRoomBothWaysTheFreshSeedPicksTheSide) {
    int seen[2] = {0, 0};
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        Pet pet = soloPet(400, 400);
        pet.state = seed * 0x9E3779B97F4A7C15ULL;
        std::uint64_t next = pet.state;
        const std::uint64_t toySeed = lcgStep(next);  // what prepareToy will draw
        const std::optional<ToyPlay> toy = ToyPlay::solo(pet, kBall);
        ASSERT_TRUE(toy);
        EXPECT_EQ(pet.toySeed, toySeed);
        EXPECT_EQ(toy->side, (toySeed >> 63) ? -1 : 1);
        EXPECT_EQ(toy->limit, 236) << "never above 236";
        ++seen[toy->side > 0];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(SoloToyPlay, GatesLeaveThePetUntouched) {
    struct Gate {
        const char* name;
        void (*apply)(Pet&);
    };
    const Gate gates[] = {
        {"usingToy", [](Pet& p) { p.usingToy = true; }},
        {"food", [](Pet& p) { p.food = Point{500, 19}; }},
        {"goal", [](Pet& p) { p.goal = Point{500, p.center.y}; }},
        {"roaming", [](Pet& p) { p.activity = Activity::roam; }},
        {"sleeping", [](Pet& p) { p.activity = Activity::sleep; }},
        {"onAShelf", [](Pet& p) {
             const Ledge w{3, Rect(100, 300, 1000, 300)};
             testing::standOn(p, {w}, w, Footing::shelf, 500);
         }},
        {"held", [](Pet& p) { p.footing = Footing::held; }},
        {"inTheAir", [](Pet& p) { p.footing = Footing::air; }},
        {"nearTheTop", [](Pet& p) {
             const Ledge w{3, Rect(100, 500, 1000, 300)};
             testing::standOn(p, {w}, w, Footing::upper, 500);
         }},
    };
    for (const Gate& gate : gates) {
        Pet pet = soloPet(400, 400);
        gate.apply(pet);
        const Pet before = pet;
        EXPECT_FALSE(ToyPlay::solo(pet, kBall)) << gate.name;
        EXPECT_EQ(pet, before) << gate.name;
    }
}

TEST(SoloToyPlay, EndsWhenItsSpanChanges) {
    Pet pet = soloPet(400, 400);
    const std::optional<ToyPlay> start = ToyPlay::solo(pet, kBall);
    ASSERT_TRUE(start);
    struct Case {
        const char* name;
        double widen;  // points added to the screen's width (the floor span follows)
        double shift;  // points the screen moves right
        bool ends;
    };
    for (const Case& c : {Case{"same", 0, 0, false}, Case{"sub-thousandth", 0.0004, 0, false},
                          Case{"wider", 0.0011, 0, true}, Case{"narrower", -5, 0, true},
                          Case{"movedWithTheAnchor", 0, 30, false}}) {
        Pet p = pet;
        ToyPlay toy = *start;
        p.screen.size.width += c.widen;
        p.screen.origin.x += c.shift;
        toy.tick(kFrame, p, Model::cat, nullptr, std::nullopt);
        EXPECT_EQ(toy.finished, c.ends) << c.name;
    }
}

// The leaf play on the stage pet, frame by frame.
TEST(LeafPlay, CatchesCountOnceAndThePointerNeverHits) {
    for (const Model model : PetShow::allModels) {
        for (const Pace pace : {Pace::gentle, Pace::playful}) {
            Pet pet = testing::stagePet();
            const ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, pace));
            int catches = 0;
            bool wasStruck = false;
            const auto run = testing::runPlay(
                pet, toy, model, nullptr,
                [&](const Pet&, const ToyPlay& t, int) {
                    if (t.struck && !wasStruck) ++catches;
                    wasStruck = t.struck;
                    if (t.attack) {
                        EXPECT_LE(*t.attack + (2.95), t.lifetime() + 1e-9);
                    }
                },
                1500, [](int f) { return std::optional<Point>(Point{150.0 + f, 120}); });
            EXPECT_GT(run.toy.petHits, 0) << static_cast<int>(model);
            EXPECT_EQ(run.toy.petHits, catches);
            EXPECT_EQ(run.toy.userHits, 0);
        }
    }
}

TEST(LeafPlay, AnUncaughtLeafHoversAtTheHandHeight) {
    // A pet that never settles (it keeps its paws gathered) never attacks.
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, Pace::gentle));
    double lowest = INFINITY;
    for (int f = 0; f < 600 && !toy.finished; ++f) {
        pet.tick(kFrame, Point{0, 0}, false);
        pet.pose.onPaws = 1;
        toy.tick(kFrame, pet, Model::monkey, nullptr, std::nullopt);
        EXPECT_FALSE(toy.attack);
        if (toy.age > 2.2) lowest = std::min(lowest, toy.position.y);
        if (toy.age > 2.2) {
            EXPECT_NEAR(toy.position.y, 129, 4 + 1e-9) << "monkey hand height, fluttering 4";
        }
    }
    EXPECT_LT(lowest, 129 - 3);
}

TEST(LeafPlay, UnderALowCeilingTheHandHeightIs41) {
    // The screen is short: the headroom above the floor line is below 184 units.
    Pet pet = testing::stagePet(93, 41, Rect(0, 0, 1300, 140), 0.8);
    ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, Pace::gentle));
    const double headroom = (pet.screen.maxY() - toy.foot(pet).y) / pet.scale;
    ASSERT_LT(headroom, 184);
    pet.tick(kFrame, Point{0, 0}, false);
    toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
    // The first frame: the leaf starts near min(223, headroom - 26).
    EXPECT_NEAR(toy.position.y, std::min(223.0, headroom - 26), 0.3);
    for (int f = 0; f < 200; ++f) {
        pet.tick(kFrame, Point{0, 0}, false);
        pet.pose.onPaws = 1;
        toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
    }
    EXPECT_NEAR(toy.position.y, 41, 4 + 1e-9);
}

TEST(LeafPlay, NoNewLeafAndNoAttackTooCloseToTheEnd) {
    Pet pet = testing::stagePet();
    const ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, Pace::playful));
    std::optional<double> lastLeafAge;
    testing::runPlay(pet, toy, Model::cat, nullptr, [&](const Pet&, const ToyPlay& t, int) {
        // A new leaf starts with leafAge = one frame.
        if (t.leafAge && (!lastLeafAge || *t.leafAge < *lastLeafAge)) {
            EXPECT_LT(t.age + 2, t.lifetime() + kFrame);
        }
        lastLeafAge = t.leafAge;
    });
}

TEST(LeafPlay, ALeafAheadMakesThePetWalkOneBehindNever) {
    for (const auto& [ahead, walks] : {std::pair{120.0, true}, std::pair{60.0, false}, std::pair{-120.0, false}}) {
        Pet pet = testing::stagePet(600);
        ToyPlay toy = testing::startPlay(pet, Prop::air, book(Roll::yarn, Air::leaf, Pace::playful));
        toy.age = 1;
        toy.launchX = ahead;
        toy.leafAge = 3;  // hovering
        pet.pose.onPaws = 1;  // not settled: no attack either
        toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
        EXPECT_EQ(pet.goal.has_value(), walks) << ahead;
        if (walks) {
            EXPECT_NEAR(pet.goal->x, toy.foot(pet).x + toy.side * (toy.position.x - 78) * pet.scale, 1e-9);
        }
    }
}


// The actor position: the pet's own x in toy space.
double actorOf(const ToyPlay& toy, const Pet& pet) { return toy.side * (pet.center.x - toy.foot(pet).x) / pet.scale; }

// A play run on the stage pet for `frames` frames.
std::pair<Pet, ToyPlay> played(Prop kind, Air air, int frames, Rect screen = testing::kStage) {
    Pet pet = testing::stagePet(93, 41, screen);
    ToyPlay toy = testing::startPlay(pet, kind, book(Roll::ball, air, Pace::playful));
    for (int f = 0; f < frames; ++f) {
        pet.tick(kFrame, Point{0, 0}, false);
        toy.tick(kFrame, pet, Model::cat, nullptr, std::nullopt);
    }
    return {pet, toy};
}

TEST(ToyPlayPose, TheRollingToyAndTheBubblesShapeThePoseThemselves) {
    for (const auto& [kind, air] : {std::pair{Prop::roll, Air::bubbles}, std::pair{Prop::air, Air::bubbles}}) {
        const auto [pet, toy] = played(kind, air, 150);
        const PetShow::Frame shown = toy.presentation(pet, Model::dog);
        const PetShow::Frame own = toy.ball ? toy.ball->presentation(pet, toy.age, actorOf(toy, pet), toy.side)
                                            : toy.soap->presentation(pet, Model::dog, actorOf(toy, pet), toy.side);
        EXPECT_EQ(shown.pose, own.pose);
        EXPECT_EQ(shown.rise, own.rise);
    }
}

TEST(ToyPlayPose, BeforeAnyAttackThePetWatchesTheLeafWithTheLivePosesRise) {
    auto [pet, toy] = played(Prop::air, Air::leaf, 0);
    const PetShow::Frame live = PetShow::live(pet, Model::cat, std::nullopt);
    EXPECT_EQ(toy.presentation(pet, Model::cat).pose, live.pose) << "the shaping weighs nothing at age 0";
    for (const double side : {1.0, -1.0}) {
        ToyPlay t = toy;
        t.side = side;
        t.age = 4;
        t.position = {actorOf(t, pet) + 150, 60};
        const PetShow::Frame shown = t.presentation(pet, Model::cat);
        EXPECT_EQ(shown.rise, live.rise);
        EXPECT_NEAR(shown.pose.yaw, mix(live.pose.yaw, side * 0.7, 0.72), 1e-12) << "looking toward the leaf";
        EXPECT_GT(shown.pose.gaze.x * side, 0);
    }
}

TEST(ToyPlayPose, AHighLeapIsTheCatchClipFacingThePlay) {
    auto [pet, toy] = played(Prop::air, Air::leaf, 100);
    toy.side = -1;
    for (const double A : {0.5, 2.0}) {
        ToyPlay t = toy;
        t.attack = t.age - A;
        const PetShow::Frame shown = t.presentation(pet, Model::cat);
        const PetShow::Frame clip = PetShow::live(pet, Model::cat, 1.45 * A);
        EXPECT_EQ(shown.rise, clip.rise);
        EXPECT_EQ(shown.pose.side, -1);
        EXPECT_EQ(shown.pose.yaw, -clip.pose.yaw) << "mirrored, and no look shaping before 2.84 s";
        EXPECT_EQ(shown.pose.gaze.x, -clip.pose.gaze.x);
    }
}

TEST(ToyPlayPose, UnderALowCeilingThePetSwipesInsteadOfLeaping) {
    auto [pet, toy] = played(Prop::air, Air::leaf, 100, Rect(0, 0, 1300, 140));
    const PetShow::Frame live = PetShow::live(pet, Model::cat, std::nullopt);
    struct Case {
        double A;
        bool reaching;
    };
    for (const Case& c : {Case{0.05, false}, Case{0.4, true}, Case{0.75, false}}) {
        ToyPlay t = toy;
        t.attack = t.age - c.A;
        const PetShow::Frame shown = t.presentation(pet, Model::cat);
        EXPECT_EQ(shown.rise, live.rise) << "no catch clip";
        EXPECT_EQ(shown.pose.testPaw > 0.5, c.reaching) << c.A;
        EXPECT_EQ(shown.pose.side, t.side);
    }
}

TEST(MealCenter, ALiftedBananaFollowsThePaws) {
    Pet pet = testing::makePet(3, testing::kScreen, 1);
    pet.center = {500, 80};
    pet.food = Point{600, 19};
    EXPECT_EQ(mealCenter(pet, PetSkin::Playbook::Food::banana), pet.food) << "not lifted";
    pet.pose.meal = 1;
    pet.pose.seated = 1;
    ASSERT_GT(pet.pose.fruitLift(), 0) << "a seated, eating pet lifts its fruit";
    const Point f = pet.pose.fruitCenter();
    EXPECT_EQ(f, (Point{-23, 144}));
    EXPECT_EQ(mealCenter(pet, PetSkin::Playbook::Food::banana), (Point{477, 36}));
    EXPECT_EQ(mealCenter(pet, PetSkin::Playbook::Food::fish), pet.food);
    pet.food.reset();
    EXPECT_EQ(mealCenter(pet, PetSkin::Playbook::Food::banana), std::nullopt);
}

}  // namespace
}  // namespace quillbox
