#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

constexpr double s = kScale;

// A pet that may set out on its own: awake, free, past every excursion timer.
Pet explorer(ActivityLevel level = ActivityLevel::active) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.activityLevel = level;
    return pet;
}

const Ledge kLow{1, Rect(200, 40, 400, 400)};         // bottom stand 107.2: 40 above the Dock's
const Ledge kNeighbour{2, Rect(650, 60, 300, 300)};   // a leap to the right of kLow's bottom edge

}  // namespace

TEST(PetExcursionPlan, GatesDrawNothing) {
    const std::vector<std::function<void(Pet&)>> gates = {
        [](Pet& p) { p.daily.ambientReady = false; },
        [](Pet& p) { p.free = false; },
        [](Pet& p) { p.daily.low = true; },
        [](Pet& p) { p.daily.night = true; },
        [](Pet& p) { p.nextExcursion = p.pose.t + 1; },
        [](Pet& p) { p.footing = Footing::wall; },
        [](Pet& p) { p.dockPlayAfter = p.pose.t + 1; },
        [](Pet& p) { p.autoClimbAfter = p.pose.t + 1; },
    };
    for (std::size_t i = 0; i < gates.size(); ++i) {
        SCOPED_TRACE(i);
        Pet pet = explorer();
        pet.windows = {Ledge{3, Rect(400, 40, 600, 300)}};
        gates[i](pet);
        const std::uint64_t before = pet.state;
        EXPECT_FALSE(pet.tryExcursion());
        EXPECT_EQ(pet.state, before);
    }
}

TEST(PetExcursionPlan, FromTheDock) {
    struct Case {
        double bottom;   // the window's bottom above the screen's, in s
        bool candidate, climbs;
    };
    const Case cases[] = {
        {50, true, false},
        {150, true, true},
        {5, true, true},
        {190, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        Pet pet = explorer();
        pet.center.x = 650;
        const Ledge w{3, Rect(400, c.bottom * s, 600, 300)};
        pet.windows = {w};
        forceNextUnit(pet, 0.5);
        std::uint64_t after = pet.state;
        lcgDraw(after);
        const double go = lcgDraw(after);
        const std::uint64_t before = pet.state;
        const bool started = pet.tryExcursion();
        if (!c.candidate) {
            EXPECT_FALSE(started);
            EXPECT_EQ(pet.state, before) << "no candidate, no draw";
            continue;
        }
        EXPECT_EQ(lcgDraws(before, pet.state), 2) << "the landing and the go";
        ASSERT_EQ(started, go < 0.82);
        if (!started) continue;
        const Excursion& trip = *pet.excursion;
        EXPECT_EQ(trip.target, w);
        EXPECT_EQ(trip.edge, Footing::dock);
        EXPECT_EQ(trip.gripEntry, c.climbs);
        EXPECT_NEAR(trip.end.y, w.frame.minY() + 84 * s, 1e-9);
        if (c.climbs) {
            EXPECT_EQ(trip.start, trip.end.x) << "a climb goes straight up at the landing x";
            EXPECT_EQ(trip.arc, 0);
        } else {
            EXPECT_NEAR(trip.arc, 30 * s, 1e-9);
            EXPECT_GE(trip.end.x - trip.start, 60 * s - 1e-9);
            EXPECT_LE(trip.end.x - trip.start, 84 * s + 1e-9);
        }
    }
}

TEST(PetExcursionPlan, QuietPetsWalkNoFurtherThan740) {
    for (const ActivityLevel level : {ActivityLevel::quiet, ActivityLevel::active}) {
        Pet pet = explorer(level);
        pet.center.x = 100;
        pet.windows = {Ledge{3, Rect(1000, 40, 340, 300)}};
        const std::uint64_t before = pet.state;
        pet.tryExcursion();
        EXPECT_EQ(lcgDraws(before, pet.state), level == ActivityLevel::quiet ? 1 : 2)
            << "the landing draw is spent even for a dropped stretch";
    }
}

TEST(PetExcursionPlan, FromAWindowByLevel) {
    struct Case {
        const char* why;
        ActivityLevel level;
        bool neighbour;
        double u;
        const char* outcome;   // "hop", "cross" or "none"
        int draws;
    };
    const Case cases[] = {
        {"quiet: a chosen jump goes below 52 %", ActivityLevel::quiet, true, 0.51, "cross", 1},
        {"quiet: and stays otherwise, with no hop considered", ActivityLevel::quiet, true, 0.53, "none", 1},
        {"quiet: without a jump the hop goes below 17 %", ActivityLevel::quiet, false, 0.16, "hop", 1},
        {"quiet: not above", ActivityLevel::quiet, false, 0.18, "none", 1},
        {"active: without a jump the hop goes below 33 %", ActivityLevel::active, false, 0.32, "hop", 1},
        {"active: not above, and the wall play is not due", ActivityLevel::active, false, 0.34, "none", 1},
        {"active: with a jump the hop goes below 19 %", ActivityLevel::active, true, 0.18, "hop", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = explorer(c.level);
        pet.wallPlayAfter = pet.pose.t + 100;   // no jump between the own edges and no wall play
        std::vector<Ledge> list{kLow};
        if (c.neighbour) list.push_back(kNeighbour);
        standOn(pet, list, kLow, Footing::lower, 500);
        forceNextUnit(pet, c.u);
        const std::uint64_t before = pet.state;
        const bool started = pet.tryExcursion();
        EXPECT_EQ(lcgDraws(before, pet.state), c.draws);
        EXPECT_EQ(started, std::string(c.outcome) != "none");
        if (!started) continue;
        ASSERT_TRUE(pet.excursion);
        if (std::string(c.outcome) == "hop") {
            EXPECT_EQ(pet.excursion->landing, Footing::dock);
        } else {
            EXPECT_EQ(pet.excursion->target, kNeighbour);
            EXPECT_EQ(pet.excursion->source, kLow);
        }
    }

    // Active with a jump and no hop: the crossing's own draw decides.
    Pet pet = explorer();
    pet.wallPlayAfter = pet.pose.t + 100;
    standOn(pet, {kLow, kNeighbour}, kLow, Footing::lower, 500);
    forceNextUnit(pet, 0.2);
    std::uint64_t after = pet.state;
    lcgDraw(after);
    const double cross = lcgDraw(after);
    EXPECT_EQ(pet.tryExcursion(), cross < 0.72);
}

TEST(PetExcursionPlan, WallPlay) {
    // 52 / 0.39 = 133.3 s is the least window height; 77 s the least room to the bounds' top.
    const Ledge tall{1, Rect(200, 100, 800, 134 * s)};
    const Ledge shortOne{1, Rect(200, 100, 800, 133 * s)};
    for (const Ledge& w : {tall, shortOne}) {
        Pet pet = explorer();
        standOn(pet, {w}, w, Footing::lower, 600);
        const std::uint64_t before = pet.state;
        pet.tryWallPlay(w, {228.8, 971.2});
        EXPECT_EQ(before != pet.state, w == tall);
    }
    Pet high = explorer();
    const Ledge top{1, Rect(200, 800 - 84 * s - 76 * s, 800, 400)};
    standOn(high, {top}, top, Footing::lower, 600);
    const std::uint64_t before = high.state;
    EXPECT_FALSE(high.tryWallPlay(top, {228.8, 971.2}));
    EXPECT_EQ(high.state, before);

    const Ledge w{1, Rect(200, 100, 800, 400)};
    int started = 0;
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        Pet pet = explorer();
        pet.state = seed;
        standOn(pet, {w}, w, Footing::lower, 600);
        const std::uint64_t first = pet.state;
        if (!pet.tryWallPlay(w, {228.8, 971.2})) {
            EXPECT_EQ(lcgDraws(first, pet.state), 2);
            continue;
        }
        ++started;
        EXPECT_EQ(lcgDraws(first, pet.state), 3);
        const Excursion& trip = *pet.excursion;
        EXPECT_EQ(trip.source, w);
        EXPECT_EQ(trip.target, w);
        EXPECT_EQ(trip.landing, Footing::lower);
        EXPECT_GE(trip.gripOffset, 0.82 * 80 - 1e-9);
        EXPECT_LE(trip.gripOffset, 80 + 1e-9);
        EXPECT_NEAR(trip.arc, 15 * s, 1e-9);
        EXPECT_EQ(trip.end.y, pet.center.y);
        EXPECT_LE(std::fabs(trip.end.x - trip.start), 103 * s + 1e-9);
        EXPECT_GE(std::fabs(trip.end.x - trip.start), 58 * s - 1e-9);
    }
    EXPECT_GT(started, 20);
    EXPECT_LT(started, 80);
}

TEST(PetExcursionPlan, RimRun) {
    Pet pet = explorer();
    standOn(pet, {kLow}, kLow, Footing::lower, 500);
    const std::uint64_t before = pet.state;
    EXPECT_FALSE(pet.startRimRun({300, 300 + 180 * s}));
    EXPECT_EQ(pet.state, before) << "exactly 180 s is too short";
    forceNextUnit(pet, 0.47);
    EXPECT_TRUE(pet.startRimRun({228.8, 571.2}));
    EXPECT_EQ(pet.outing, Outing::runOut);
    EXPECT_NEAR(pet.goal->x, 228.8 + 7 * s, 1e-9) << "in the right half the pet runs left, 7 s short of the end";
    EXPECT_NEAR(pet.nextRun, pet.pose.t + 24 + 12 * 0.47, 1e-9);
    forceNextUnit(pet, 0.48);
    pet.nextRun = 0;
    EXPECT_FALSE(pet.startRimRun({228.8, 571.2}));
}
