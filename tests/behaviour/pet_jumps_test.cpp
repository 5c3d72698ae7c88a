/*
 * Checks how a pet finds, vets and starts jumps between window edges, and from a low window to the
 * Dock. Windows are laid out by hand, front to back, and the planned take-off, climb and landing
 * are compared with worked numbers at scale 0.8. The planning methods are called directly on a pet
 * placed by standOn, so no walking is involved; the last test runs one frame to see a noticed
 * neighbour turn into an excursion. Expected values written as a number times 0.8 are in pet
 * units, the others in points.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

const Ledge kTall{1, Rect(200, 100, 400, 400)};    // bottom stand 167.2, walkable 228.8...571.2
const Ledge kHigher{2, Rect(650, 204, 300, 300)};  // bottom stand 271.2: 130 s above kTall's

// Takes the first visible stretch of the bottom edge, so the window must show at least one:
// front() on an empty list is undefined.
Rim bottomRim(const Pet& pet, const Ledge& w) {
    return Rim{w, Footing::lower, pet.visibleRims(w, Footing::lower, 0, 0).front(), pet.height(Footing::lower, w)};
}

}  // namespace

TEST(PetJumps, ClimbsFirstToAHigherNeighbour) {
    Pet pet = makePet();
    standOn(pet, {kTall, kHigher}, kTall, Footing::lower, 500);
    // The pet stands at 500 and the stretch ends at 600 - 28.8 = 571.2, so the plan is a walk of
    // 71.2, a climb of 49.92 and a leap across 115.6 to 686.8. The effort sums the walk, the gap,
    // the height difference of 104 and a fixed 27.2, about 209.3.
    const auto options = pet.nearbyJumps(bottomRim(pet, kTall), 500, std::nullopt);
    ASSERT_EQ(options.size(), 1u) << "the top edge is out of reach";
    const Crossing& hop = options[0].hop;
    EXPECT_EQ(hop.window, kHigher);
    EXPECT_EQ(hop.edge, Footing::lower);
    EXPECT_NEAR(hop.rise, 0.48 * 104, 1e-9) << "min(max(62.4 s, 54 s), min(height - 66 s, 100 s))";
    EXPECT_NEAR(hop.start, 571.2, 1e-9);
    EXPECT_NEAR(hop.base, 167.2, 1e-9);
    EXPECT_NEAR(hop.end.x, 686.8, 1e-9);
    EXPECT_NEAR(hop.end.y, 271.2, 1e-9);
    EXPECT_NEAR(hop.arc, 25.6, 1e-9);
    EXPECT_NEAR(options[0].effort, 0.32 * 71.2 + 115.6 + 0.42 * 104 + 34 * 0.8, 1e-9);

    // Window 2 is kHigher. Going straight back to the window the pet came from stays possible but
    // costs 76 points more, so another jump of similar effort wins.
    pet.previousWindow = 2;
    EXPECT_NEAR(pet.nearbyJumps(bottomRim(pet, kTall), 500, std::nullopt)[0].effort, options[0].effort + 95 * 0.8,
                1e-9);
    EXPECT_TRUE(pet.nearbyJumps(bottomRim(pet, kTall), 500, 9).empty()) << "only another window's jumps";

    Rim high = bottomRim(pet, kTall);
    // Only the rim's height is changed, to 25 points below the top of the bounds, which leaves too
    // little room for the jump.
    high.y = pet.bounds().maxY() - 25;
    EXPECT_TRUE(pet.nearbyJumps(high, 500, std::nullopt).empty()) << "too close to the top of the bounds";
}

TEST(PetJumps, OnlyWindowsInFrontOfEitherEndBlock) {
    // Fills the gap between kTall's right side at 600 and kHigher's left side at 650, at the
    // height the leap passes through.
    const Ledge inBox{5, Rect(600, 150, 50, 100)};
    struct Case {
        const char* why;
        std::vector<Ledge> windows;
        bool clear;
    };
    const Case cases[] = {
        {"nothing else", {kTall, kHigher}, true},
        {"in front of both", {inBox, kTall, kHigher}, false},
        {"in front of the landing window only", {kTall, inBox, kHigher}, false},
        {"in front of the source only", {kHigher, inBox, kTall}, false},
        {"behind both", {kTall, kHigher, inBox}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        standOn(pet, c.windows, kTall, Footing::lower, 500);
        // The same crossing the planner finds in the first test, written out by hand. Checking
        // clearGap and nearbyJumps side by side shows that the planner drops a jump for the same
        // reason.
        const Crossing hop{kHigher, Footing::lower, 571.2, 167.2, 49.92, {686.8, 271.2}, 25.6};
        EXPECT_EQ(pet.clearGap(hop, kTall), c.clear);
        EXPECT_EQ(pet.nearbyJumps(bottomRim(pet, kTall), 500, std::nullopt).size(), c.clear ? 1u : 0u);
    }
}

TEST(PetJumps, OverlappingStretchesNeedAHeightDifference) {
    // From a top edge to the bottom edge of a window behind, standing dy higher: the two
    // stretches overlap horizontally.
    for (const double dy : {20.0, 60.0}) {
        // The limit is 26 * 0.8 = 20.8 points, so 20 is just too little and 60 is enough.
        SCOPED_TRACE(dy);
        const Ledge low{1, Rect(200, 100, 600, 300)};
        const Ledge other{2, Rect(300, 400 + dy, 600, 200)};
        Pet pet = makePet();
        standOn(pet, {low, other}, low, Footing::upper, 250);
        const Rim rim{low, Footing::upper, pet.visibleRims(low, Footing::upper, 0, 0).front(), pet.center.y};
        const auto options = pet.nearbyJumps(rim, 250, 2);
        ASSERT_EQ(options.size(), dy >= 26 * 0.8 ? 1u : 0u);
        if (options.empty()) continue;
        const Crossing& hop = options[0].hop;
        EXPECT_EQ(hop.edge, Footing::lower);
        // From 250 the pet would land at 250 + 73.6 = 323.6, short of the landing stretch that
        // begins at 336.8. The landing is moved there and the take-off follows to 263.2, which
        // keeps the leap 92 units long.
        EXPECT_NEAR(hop.end.x, 336.8, 1e-9) << "92 s toward the landing's middle, clamped into it";
        EXPECT_NEAR(hop.start, 336.8 - 92 * 0.8, 1e-9);
    }
}

// The argument is a signed height, so a grip below the pet is judged by its distance just like one
// above.
TEST(PetJumps, ShortGrip) {
    Pet pet = makePet();
    EXPECT_TRUE(pet.shortGrip(0));
    EXPECT_TRUE(pet.shortGrip(-80 * 0.8)) << "its size counts";
    EXPECT_FALSE(pet.shortGrip(600 * 0.8)) << "more than 3.5 s of climbing";
}

TEST(PetJumps, LowSillHop) {
    struct Case {
        double above;   // bottom stand above the Dock's, in s
        bool hop;
        double down, length, arc;
    };
    const Case cases[] = {
        {7, false, 0, 0, 0},
        {50, true, 0, 88, 23},
        {150, true, 52, 56, 6},
        {200, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        const double s = 0.8;
        // A window's y equals the height of its bottom stand above the Dock's, because both add
        // the same 67.2 points. At 150 units the pet first climbs down 52 and leaps the remaining
        // 98; at 50 it leaps straight away, and further out.
        const Ledge w{1, Rect(300, c.above * s, 600, 300)};
        Pet pet = makePet();
        standOn(pet, {w}, w, Footing::lower, 600);
        const auto hop = pet.lowSillHop(w, {328.8, 871.2});
        ASSERT_EQ(hop.has_value(), c.hop);
        if (!hop) continue;
        EXPECT_NEAR(hop->gripOffset, -c.down * s, 1e-9);
        EXPECT_NEAR(hop->start, 600, 1e-9);
        EXPECT_NEAR(hop->end.x, 600 - c.length * s, 1e-9) << "the pet faces left";
        EXPECT_NEAR(hop->end.y, pet.dockY(), 1e-9);
        EXPECT_NEAR(hop->arc, c.arc * s, 1e-9);
        EXPECT_FALSE(hop->target);
        EXPECT_EQ(hop->landing, Footing::dock);
    }
}

TEST(PetJumps, ShortWindowJumpDrawsPerStretchWithinWalk) {
    const Ledge w{1, Rect(100, 100, 1200, 100)};
    const Ledge front{2, Rect(600, 150, 100, 50)};   // splits the face into two stretches
    // The second stretch begins to the right of 700. From 300 that is over 400 points away, beyond
    // the walk of 340 * 0.8 = 272, and from 500 it is within reach. Skipped stretches must not
    // draw, or the random stream would shift.
    for (const double x : {300.0, 500.0}) {
        SCOPED_TRACE(x);
        Pet pet = makePet();
        standOn(pet, {front, w}, w, Footing::lower, x);
        const Rim rim{w, Footing::lower, {128.8, 1271.2}, pet.center.y};
        const std::uint64_t before = pet.state;
        const auto jump = pet.shortWindowJump(rim);
        ASSERT_TRUE(jump);
        EXPECT_EQ(lcgDraws(before, pet.state), x == 300 ? 1 : 2) << "a stretch beyond 340 s of walk draws nothing";
        EXPECT_EQ(jump->hop.edge, Footing::upper);
        EXPECT_NEAR(jump->hop.rise, 100 - 76 * 0.8, 1e-9);
        EXPECT_NEAR(jump->hop.start, x, 1e-9);
        // While wall play is barred the method has to return before its first draw, which the
        // unchanged state confirms.
        pet.wallPlayAfter = pet.pose.t + 1;
        const std::uint64_t gated = pet.state;
        EXPECT_FALSE(pet.shortWindowJump(rim));
        EXPECT_EQ(pet.state, gated);
    }
}

TEST(PetJumps, NeighborPoint) {
    struct Case {
        const char* why;
        Ledge neighbor;
        Footing footing;
        double x;
        std::optional<Point> point;
    };
    // The right neighbour's point is 603 + 28.8 = 631.8. The left one reaches 203, three points
    // behind kTall, which is in front and hides it from 200 on, so its point is 200 - 28.8 =
    // 171.2. An overlap of 10 points, as with 590, is already too much.
    const Case cases[] = {
        {"a right neighbour's near end", Ledge{3, Rect(603, 120, 300, 300)}, Footing::lower, 550,
         Point{631.8, 187.2}},
        {"overlapping windows are no neighbours", Ledge{3, Rect(590, 120, 300, 300)}, Footing::lower, 550,
         std::nullopt},
        {"the pet is too far from the junction", Ledge{3, Rect(603, 120, 300, 300)}, Footing::lower, 480,
         std::nullopt},
        {"its edges stand too far above or below", Ledge{3, Rect(603, 200, 300, 300)}, Footing::lower, 550,
         std::nullopt},
        {"the own window", kTall, Footing::lower, 550, std::nullopt},
        {"a left neighbour's far end", Ledge{3, Rect(-60, 120, 263, 300)}, Footing::lower, 250, Point{171.2, 187.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        standOn(pet, {kTall, c.neighbor}, kTall, c.footing, c.x);
        const auto p = pet.neighborPoint(c.neighbor, kTall);
        ASSERT_EQ(p.has_value(), c.point.has_value());
        if (!p) continue;
        EXPECT_NEAR(p->x, c.point->x, 1e-9);
        EXPECT_NEAR(p->y, c.point->y, 1e-9);
    }
}

TEST(PetJumps, NeighbourSlidingUpIsNoticed) {
    for (const double closing : {0.0, 0.31}) {
        SCOPED_TRACE(closing);
        // With 0 the window has not moved and must go unnoticed; a slide of 0.31 points toward the
        // pet's window is enough to catch its eye.
        const Ledge before{3, Rect(603 + closing, 120, 300, 300)};
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, {kTall, before}, kTall, Footing::lower, 550);
        pet.observeWindows({kTall, Ledge{3, Rect(603, 120, 300, 300)}}, 1000);
        EXPECT_EQ(pet.daily.neighbor.has_value(), closing > 0);
        if (closing == 0) continue;
        EXPECT_EQ(*pet.daily.neighbor, 3u);
        EXPECT_NEAR(pet.daily.neighborGap, 3, 1e-9);
        EXPECT_EQ(pet.daily.neighborSide, 1);
        EXPECT_EQ(pet.facing, 1);
        EXPECT_EQ(pet.daily.nextNeighbor, pet.pose.t + 4);
    }
}

TEST(PetJumps, StillReachable) {
    const Excursion trip{kTall, Footing::lower, kHigher, Footing::lower, 571.2, {686.8, 271.2}, 25.6, 0.48 * 104,
                         false, 0};
    // A single point of movement is enough to void the plan, since the stored take-off and landing
    // no longer fit the window.
    const Ledge movedTarget{2, Rect(651, 204, 300, 300)};
    const Ledge dockTarget{4, Rect(700, 40, 400, 300)};   // bottom stand 107.2, 40 above the Dock's
    struct Case {
        const char* why;
        std::vector<Ledge> windows;
        Ledge focus;
        Footing footing;
        double x;
        Excursion trip;
        bool reachable;
    };
    // Entering from the Dock has no source window, and the pet climbs straight up, so start and
    // landing must share the same x. Moving the start to 790 breaks that.
    Excursion climbIn{std::nullopt, Footing::dock, dockTarget, Footing::lower, 800, {800, 107.2}, 0, 0, true, 0};
    Excursion climbOff = climbIn;
    climbOff.start = 790;
    Excursion tooHigh = trip;
    // After the climb to 167.2 + 49.92 = 217.12 the planned leap rises about 54 points; a landing
    // at 400 would ask for about 183.
    tooHigh.end.y = 400;
    const Case cases[] = {
        {"the planned crossing", {kTall, kHigher}, kTall, Footing::lower, 500, trip, true},
        {"the pet has left the take-off stretch", {kTall, kHigher}, kTall, Footing::lower, 100, trip, false},
        {"the target has moved", {kTall, movedTarget}, kTall, Footing::lower, 500, trip, false},
        {"the pet's own window has moved", {Ledge{1, Rect(201, 100, 400, 400)}, kHigher},
         Ledge{1, Rect(201, 100, 400, 400)}, Footing::lower, 500, trip, false},
        {"too high a leap after the climb", {kTall, kHigher}, kTall, Footing::lower, 500, tooHigh, false},
        {"a climbing entry from the Dock", {dockTarget}, dockTarget, Footing::dock, 800, climbIn, true},
        {"a climbing entry starts below its landing", {dockTarget}, dockTarget, Footing::dock, 800, climbOff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        standOn(pet, c.windows, c.focus, c.footing, c.x);
        EXPECT_EQ(pet.stillReachable(c.trip), c.reachable);
    }
}

// The frame after the pet has eyed a neighbour long enough: it plans the crossing when
// it wants to cross, the gap is small and the junction near, and calls it off when the
// neighbour has drawn back.
TEST(PetJumps, FrameCrossesToTheNeighbourItEyed) {
    constexpr double s = kScale;
    struct Case {
        const char* why;
        double neighbourX;
        double eyedGap;   // the gap when the pet noticed the neighbour
        bool wants;
        bool crosses;
    };
    // The last two cases separate the limits. A gap of just over 38.4 points fails on width alone,
    // as it has not changed since it was eyed. The other, 13.1 points, is narrow enough but has
    // grown by 10.1, more than the 9.6 allowed.
    const Case cases[] = {
        {"a close neighbour", 603, 3, true, true},
        {"the pet does not want to cross", 603, 3, false, false},
        {"a gap of 48 s", 600 + 48 * s + 0.01, 48 * s + 0.01, true, false},
        {"the neighbour drew back by more than 12 s", 603 + 12 * s + 0.5, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ledge neighbour{3, Rect(c.neighbourX, 120, 300, 300)};
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, {kTall, neighbour}, kTall, Footing::lower, 550);
        pet.daily.neighbor = 3u;
        pet.daily.neighborSide = 1;
        pet.daily.neighborGap = c.eyedGap;
        // The look ends now, so the very next tick has to decide.
        pet.daily.reachUntil = pet.pose.t;
        pet.daily.tryCross = c.wants;
        pet.daily.nextExplore = pet.pose.t + 60;   // no trip of its own this frame
        pet.tick(1.0 / 60, {0, 800}, false);
        // The neighbour is forgotten whether or not the pet crosses, so one look leads to one
        // decision.
        EXPECT_FALSE(pet.daily.neighbor);
        ASSERT_EQ(pet.excursion.has_value(), c.crosses);
        if (!c.crosses) continue;
        const Excursion& trip = *pet.excursion;
        EXPECT_EQ(trip.target, neighbour);
        EXPECT_EQ(trip.landing, Footing::lower);
        EXPECT_EQ(trip.source, kTall);
        EXPECT_NEAR(trip.start, 571.2, 1e-9) << "from the end of the pet's stretch";
        EXPECT_NEAR(trip.end.y, 187.2, 1e-9);
        EXPECT_EQ(pet.activity, Activity::roam) << "first to the take-off";
    }
}
