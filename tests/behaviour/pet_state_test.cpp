/*
 * Checks the state a pet holds between moves: the places it may stand, the windows that hide it,
 * how a drop or a reset changes its footing, and the status questions asked of it. Most tests
 * write the fields directly or use standOn and then ask one question, without running frames. The
 * window list runs from front to back, and both covers and falls depend on that order. Heights
 * grow upward, and a standing pet's centre is 84 s above the edge it stands on.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

// The bounds take 96 s off each side, 84 s off the bottom and 94 s off the top. Home lies 0.68 of
// the way along the floor: 76.8 + 0.68 * 1286.4 = 951.552.
TEST(PetGeometry, BoundsHomeAndFloor) {
    struct Case { Rect screen; double s; Rect bounds; double homeX; const char* why; };
    const Case cases[] = {
        {kScreen, 0.8, Rect(76.8, 67.2, 1286.4, 732.6), 951.552, "the large pet"},
        {kScreen, 0.56, Rect(53.76, 47.04, 1332.48, 775.32), 959.8464, "the small pet"},
        {Rect(0, 0, 150, 600), 0.8, Rect(76.8, 67.2, 0, 457.6), 76.8, "a screen narrower than 192 s"},
        {Rect(-1440, 200, 1440, 900), 0.8, Rect(-1363.2, 267.2, 1286.4, 757.6), -488.448,
         "a screen left of and above the primary one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // On the 150-point screen the side insets need 153.6, so the width stops at 0 instead of
        // going negative, and home falls on the only x left.
        const Pet pet = makePet(7, c.screen, c.s);
        const Rect b = pet.bounds();
        EXPECT_NEAR(b.minX(), c.bounds.minX(), 1e-9);
        EXPECT_NEAR(b.minY(), c.bounds.minY(), 1e-9);
        EXPECT_NEAR(b.width(), c.bounds.width(), 1e-9);
        EXPECT_NEAR(b.height(), c.bounds.height(), 1e-9);
        EXPECT_NEAR(pet.home().x, c.homeX, 1e-9);
        EXPECT_EQ(pet.center, pet.home()) << "a new pet stands at home";
        EXPECT_EQ(pet.center.y, pet.dockY());
        EXPECT_EQ(pet.floorSpan(), (ClosedRange{b.minX(), b.maxX()}));
        // On the Dock the pet may walk the whole floor.
        EXPECT_EQ(pet.range(), pet.floorSpan());
    }
}

// A failure here means that every stored or replayed life starts differently, since the seed and
// the first timers shape all later choices.
TEST(PetGeometry, NewPetDefaults) {
    const Pet pet = makePet(41);
    EXPECT_EQ(pet.state, 41u);
    // The stream, the temperament and the expressions all start from the same seed.
    EXPECT_EQ(pet.mind, Personality(41));
    EXPECT_EQ(pet.expressions, ExpressionTrack(41));
    EXPECT_EQ(pet.footing, Footing::dock);
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_EQ(pet.remaining, 1.1);
    EXPECT_EQ(pet.facing, -1);
    // The times before zero make sure that nothing counts as having just happened when the clock
    // starts at 0.
    EXPECT_EQ(pet.touchUntil, -1);
    EXPECT_EQ(pet.nextPointer, 2.8);
    EXPECT_EQ(pet.nextBlink, 2.6);
    EXPECT_EQ(pet.toySeed, 1u);
    EXPECT_EQ(pet.foodLeft, 1);
    EXPECT_EQ(pet.grip, 1);
    EXPECT_EQ(pet.destination, Footing::lower);
    EXPECT_EQ(pet.arrival, Arrival::pause());
    EXPECT_EQ(pet.motion.lastFast, -10);
    EXPECT_FALSE(pet.motion.time);
    // Minus infinity lies outside any time window, so a first reach click cannot count as
    // following an earlier one.
    EXPECT_TRUE(std::isinf(pet.tease.last) && pet.tease.last < 0);
    EXPECT_TRUE(pet.free);
    EXPECT_FALSE(pet.busy()) << "a fresh pet lets the frame rate drop";
}

// The window is inset by 36 s = 28.8 points on each side and then cut to the pet's bounds. For the
// last row this gives -271.2 to 71.2, which ends left of 76.8 and leaves nothing.
TEST(PetGeometry, SpanOfAWindow) {
    const Pet pet = makePet();
    struct Case { Rect frame; std::optional<ClosedRange> span; const char* why; };
    const Case cases[] = {
        {Rect(300, 200, 600, 400), ClosedRange{328.8, 871.2}, "inset by 36 s on both sides"},
        {Rect(300, 200, 600, 30), std::nullopt, "30 points tall is not enough"},
        {Rect(300, 200, 600, 30.5), ClosedRange{328.8, 871.2}, "just taller than 30 points"},
        {Rect(300, 200, 57.5, 400), std::nullopt, "narrower than 72 s"},
        {Rect(300, 200, 57.6, 400), ClosedRange{328.8, 328.8}, "exactly 72 s wide: a single x"},
        {Rect(-300, 200, 400, 400), std::nullopt, "the walkable part lies left of the bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto got = pet.span(Ledge{1, c.frame});
        // Asserted first, because the bounds of a missing span must not be read.
        ASSERT_EQ(got.has_value(), c.span.has_value());
        if (got) {
            EXPECT_NEAR(got->lower, c.span->lower, 1e-9);
            EXPECT_NEAR(got->upper, c.span->upper, 1e-9);
        }
    }
    // No window gives no span, so callers can pass an empty focus.
    EXPECT_FALSE(pet.span(std::nullopt));
}

TEST(PetGeometry, StandHeightsAndShelfRange) {
    Pet pet = makePet();
    // The top edge is at 600 and the bottom edge at 200; adding 67.2 gives the two stand heights.
    const Ledge w{7, Rect(300, 200, 600, 400)};
    EXPECT_NEAR(pet.height(Footing::upper, w), 667.2, 1e-9);
    EXPECT_NEAR(pet.height(Footing::lower, w), 267.2, 1e-9);
    EXPECT_NEAR(pet.height(Footing::shelf, w), 267.2, 1e-9) << "no control: the bottom edge";
    standOn(pet, {w}, w, Footing::shelf, 500);
    // Added to the window's corner: 300 + 100 and 200 + 150. The control is stored relative to the
    // window, so it moves along with it.
    pet.localControl = Rect(100, 150, 200, 20);   // relative to the window: (400, 350) on screen
    EXPECT_EQ(pet.controlFrame(), Rect(400, 350, 200, 20));
    // The control's top edge, 350 + 20, plus 67.2.
    EXPECT_NEAR(pet.height(Footing::shelf, w), 437.2, 1e-9);
    // The shelf is inset by only 14 s = 11.2 points on each side, less than a window, because
    // controls are much narrower.
    EXPECT_NEAR(pet.range().lower, 411.2, 1e-9);
    EXPECT_NEAR(pet.range().upper, 588.8, 1e-9);
    // The control is still set here; the footing alone decides which range counts.
    pet.footing = Footing::lower;
    EXPECT_NEAR(pet.range().lower, 328.8, 1e-9) << "off the shelf the window's span counts";
}

namespace {

// Two windows in front of the pet's window (id 3), the front one covering the pet.
struct CoverDesk {
    // Spans x 400 to 700 and y 150 to 450, around a pet standing at (500, 267.2).
    Ledge front{1, Rect(400, 150, 300, 300)};
    // Touches the pet nowhere, yet it is listed as a cover, because covers go by order and not by
    // overlap.
    Ledge middle{2, Rect(1000, 100, 200, 200)};
    Ledge own{3, Rect(300, 200, 600, 400)};
    // Front to back, and declared last, because it copies the three windows above and members are
    // initialised in the order of their declaration.
    std::vector<Ledge> windows{front, middle, own};
};

}  // namespace

// The windows in front of a reference window count as covers. The reference is the window the pet
// stands on, the focus window during a board leap, or for a fall the covers remembered at its
// start.
TEST(PetCovers, WindowsInFrontOfTheReference) {
    const CoverDesk desk;
    struct Case {
        const char* why;
        // Each row changes a fresh pet, and several repeat the standing row plus one field, so
        // that this field alone explains the different answer.
        std::function<void(Pet&)> set;
        std::vector<std::uint32_t> covers;
    };
    const std::vector<Case> cases = {
        {"on the Dock with no flight", [&](Pet&) {}, {}},
        {"on a window: every window in front of it",
         [&](Pet& p) { standOn(p, desk.windows, desk.own, Footing::lower, 500); }, {1, 2}},
        {"food out hides nothing",
         [&](Pet& p) {
             // Food draws the pet to the front, although it still stands on its window.
             standOn(p, desk.windows, desk.own, Footing::lower, 500);
             p.food = Point{500, 10};
         },
         {}},
        {"walking home hides nothing",
         [&](Pet& p) {
             standOn(p, desk.windows, desk.own, Footing::lower, 500);
             p.returnHome = true;
         },
         {}},
        {"a crossing in the air hides nothing",
         [&](Pet& p) {
             standOn(p, desk.windows, desk.own, Footing::lower, 500);
             p.flight = flightOf(LeapKind::crossing(desk.middle, Footing::upper));
         },
         {}},
        {"a board leap from the Dock keeps the focus window's covers",
         [&](Pet& p) {
             // The footing stays on the Dock here; the leap makes the focus window the reference.
             p.windows = desk.windows;
             p.focus = desk.own;
             p.flight = flightOf(LeapKind::board(3));
         },
         {1, 2}},
        {"a fall from a window that left the list: the leading run of its covers",
         [&](Pet& p) {
             // The origin, 3, is gone from the list. The covers then run from the front for as
             // long as the windows are among those remembered, so with {1} the run stops at window
             // 2.
             p.windows = {desk.front, desk.middle};
             p.activity = Activity::fall;
             p.fallOrigin = 3;
             p.fallCovers = {1};
         },
         {1}},
        {"a fall with no origin (a fling) keeps the leading run of its covers",
         [&](Pet& p) {
             p.windows = desk.windows;
             p.activity = Activity::fall;
             p.fallCovers = {1, 2};
         },
         {1, 2}},
        {"a fall called out from behind has no covers left",
         [&](Pet& p) {
             // fallCovers stays empty, so the run ends at the front window at once.
             p.windows = desk.windows;
             p.activity = Activity::fall;
         },
         {}},
        {"a board leap with no focus window has nothing to be behind",
         [&](Pet& p) {
             p.windows = desk.windows;
             // Remembered covers belong to a fall and must not be used for a leap.
             p.fallCovers = {1, 2};
             p.flight = flightOf(LeapKind::board(3));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        c.set(pet);
        // Kept as a list, not a set, so that the front-to-back order is checked as well.
        std::vector<std::uint32_t> ids;
        for (const Ledge& w : pet.covers()) ids.push_back(w.id);
        EXPECT_EQ(ids, c.covers);
    }
}

// The points checked form a grid around the centre. Its left column is 24 s = 19.2 points to the
// side, its lower row 48 s = 38.4 points down.
TEST(PetCovers, HiddenNeedsAllSixPointsCovered) {
    const CoverDesk desk;
    Pet pet = makePet();
    standOn(pet, desk.windows, desk.own, Footing::lower, 500);   // centre (500, 267.2)
    EXPECT_TRUE(pet.hiddenByWindows());
    // 419 - 19.2 = 399.8, just outside the window's left edge at 400.
    pet.center.x = 419;   // the left column (x - 19.2) lies left of the front window
    EXPECT_FALSE(pet.hiddenByWindows()) << "a paw peeking out keeps the pet visible";
    // Put back, so that the next check depends on the height alone.
    pet.center.x = 500;
    pet.center.y = 150 + 38.4;   // the lower row (y - 38.4) sits on the front window's bottom edge
    EXPECT_TRUE(pet.hiddenByWindows()) << "the bottom edge belongs to the window";
    // The lower row is now at 149.99, a hundredth of a point below the edge.
    pet.center.y = 150 + 38.39;
    EXPECT_FALSE(pet.hiddenByWindows());
}

TEST(PetCovers, CallFromBehindDropsAndBuffersTheClick) {
    const CoverDesk desk;
    Pet pet = makePet();
    standOn(pet, desk.windows, desk.own, Footing::lower, 500);
    // A hidden pet cannot be clicked itself, so the call takes the click, drops the pet and keeps
    // the point for later.
    EXPECT_TRUE(pet.callFromBehind(Point{520, 300}));
    EXPECT_EQ(pet.footing, Footing::air);
    EXPECT_EQ(pet.activity, Activity::fall);
    // Without an origin or remembered covers nothing hides the falling pet, so it comes out in
    // front of the windows at once.
    EXPECT_FALSE(pet.fallOrigin);
    EXPECT_TRUE(pet.fallCovers.empty());
    ASSERT_TRUE(pet.buffered);
    // The last value is a distance of 172.8 points at this scale.
    EXPECT_EQ(*pet.buffered, (Cue{std::nullopt, Point{520, 300}, std::nullopt, 216 * 0.8}));

    Pet onDock = makePet();
    onDock.windows = desk.windows;
    // The windows are in the list, but the Dock footing leaves no covers, so there is nothing to
    // call the pet out from.
    EXPECT_FALSE(onDock.callFromBehind(Point{520, 300})) << "nothing covers a pet on the Dock";
    EXPECT_FALSE(onDock.callFromBehind(std::nullopt));
}

// The origin says where the fall began, the covers what may hide it, and the targets which windows
// may catch it.
TEST(PetDrop, OriginsTargetsAndCovers) {
    const CoverDesk desk;
    {
        SCOPED_TRACE("from a window: the windows in front are covers, the others targets");
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, desk.windows, desk.own, Footing::lower, 500);
        pet.dropToDock(0, 0, false, std::nullopt);
        EXPECT_EQ(pet.fallOrigin, 3u);
        EXPECT_EQ(pet.fallCovers, (std::set<std::uint32_t>{1, 2}));
        // Window 3 is left out, so that the pet does not land again on the window it has just
        // left.
        EXPECT_EQ(pet.fallTargets, (std::set<std::uint32_t>{1, 2}));
        // 30 s after the wake-up time of 100 before the pet climbs again of its own accord; a
        // release by hand waits only 8 s.
        EXPECT_EQ(pet.autoClimbAfter, 130);
        EXPECT_FALSE(pet.catchWindow);
        EXPECT_EQ(pet.velocity, (Point{0, 0}));
    }
    {
        SCOPED_TRACE("a fling keeps the covers but no origin, and its speed is limited");
        Pet pet = makePet();
        standOn(pet, desk.windows, desk.own, Footing::lower, 500);
        pet.dropToDock(900, -50, true, std::nullopt);
        EXPECT_FALSE(pet.fallOrigin);
        EXPECT_EQ(pet.fallCovers, (std::set<std::uint32_t>{1, 2}));
        EXPECT_EQ(pet.fallTargets, (std::set<std::uint32_t>{1, 2, 3})) << "catching edges includes the origin";
        // Sideways the speed is cut to 496 points a second, while the downward 50 is within its
        // limit and stays.
        EXPECT_EQ(pet.velocity, (Point{620 * 0.8, -50}));
        EXPECT_EQ(pet.slide, 1);
        EXPECT_EQ(pet.catchWindow, 3u);
        std::vector<std::uint32_t> ids;
        for (const Ledge& w : pet.covers()) ids.push_back(w.id);
        EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2})) << "the covers come from the leading windows kept";
    }
    {
        SCOPED_TRACE("a held pet has no origin: every window is a target");
        Pet pet = makePet();
        wakeUp(pet);
        pet.windows = desk.windows;
        // Sets the front window as focus before the grab, so that the release has a window to
        // offer for catching.
        pet.focus = desk.front;
        pet.grab();
        pet.release();
        EXPECT_EQ(pet.footing, Footing::air);
        EXPECT_EQ(pet.activity, Activity::fall);
        EXPECT_FALSE(pet.fallOrigin);
        EXPECT_EQ(pet.fallTargets, (std::set<std::uint32_t>{1, 2, 3}));
        EXPECT_EQ(pet.autoClimbAfter, 108);
        EXPECT_EQ(pet.catchWindow, 1u) << "the front window is the focus while held";
    }
    {
        SCOPED_TRACE("the drop starts from where the pet is drawn, lifted by a play jump");
        Pet pet = makePet();
        pet.play = PlayJump{30, 0.2, 0.4, 0, 0, std::nullopt};
        // Half of a 30-point jump draws the pet 15 points above its centre. Starting the fall from
        // the bare centre would make it jump down by that much.
        pet.pose.pounce = 0.5;
        // Read before the drop, which moves the centre.
        const double y = pet.center.y;
        pet.dropToDock(0, 0, false, std::nullopt);
        EXPECT_DOUBLE_EQ(pet.center.y, y + 15);
        EXPECT_FALSE(pet.play) << "the drop interrupts the jump";
    }
}

// A reset checks again whether the pet can stay where it stands, since a new screen or scale may
// take the place away.
TEST(PetReset, KeepsValidSurfacesAndDropsFromOthers) {
    const Ledge w{7, Rect(300, 200, 600, 400)};
    {
        SCOPED_TRACE("the same screen keeps the window list and the footing");
        Pet pet = makePet();
        standOn(pet, {w}, w, Footing::upper, 500);
        pet.reset(kScreen, 0.56);
        EXPECT_EQ(pet.windows, std::vector<Ledge>{w});
        EXPECT_EQ(pet.footing, Footing::upper);
        // The smaller pet stands closer to the edge: 47.04 points above it instead of 67.2.
        EXPECT_NEAR(pet.center.y, 600 + 84 * 0.56, 1e-9);
        EXPECT_EQ(pet.remaining, 3);
    }
    {
        SCOPED_TRACE("an upper edge on a window shorter than 75 s drops the pet");
        // The limit is 75 * 0.8 = 60 points, so a height of 59 just misses it.
        const Ledge low{8, Rect(300, 200, 600, 59)};
        Pet pet = makePet();
        standOn(pet, {low}, low, Footing::upper, 500);
        pet.reset(kScreen, 0.8);
        EXPECT_EQ(pet.footing, Footing::air);
        EXPECT_EQ(pet.activity, Activity::fall);
    }
    {
        SCOPED_TRACE("another screen drops the window list and the pet falls");
        Pet pet = makePet();
        standOn(pet, {w}, w, Footing::lower, 500);
        // Window positions from the old screen say nothing about the new one, so the list and the
        // focus go, and a pet that stood on a window has nothing left to stand on.
        pet.reset(Rect(1440, 0, 1920, 1080), 0.8);
        EXPECT_TRUE(pet.windows.empty());
        EXPECT_FALSE(pet.focus);
        EXPECT_EQ(pet.footing, Footing::air);
        // x = 500 lies left of the new floor, which begins at 1516.8, so the pet is moved onto it.
        EXPECT_GE(pet.center.x, pet.floorSpan().lower);
    }
    {
        SCOPED_TRACE("on the Dock the pet is clamped into the new floor and stands on its line");
        Pet pet = makePet();
        pet.reset(Rect(0, 100, 800, 600), 0.56);
        // Home was at 951.552 and the new floor ends at 800 - 53.76 = 746.24, so the pet lands on
        // its right end.
        EXPECT_EQ(pet.center.x, pet.floorSpan().upper);
        EXPECT_DOUBLE_EQ(pet.center.y, 100 + 84 * 0.56);
        EXPECT_EQ(pet.footing, Footing::dock);
    }
}

// Each case changes one field on a copy of a resting pet, so that field alone must make it busy.
TEST(PetStatus, BusyForToysAndPendingReactionsAlone) {
    Pet pet = makePet();
    pet.pose.t = 50;
    // Confirms that the base pet is at rest; otherwise the cases below would prove nothing.
    ASSERT_FALSE(pet.busy());
    Pet toy = pet;
    toy.usingToy = true;
    EXPECT_TRUE(toy.busy());
    Pet pending = pet;
    pending.pending = Reaction{Response::glance, 51, 1, Stimulus::near, std::nullopt};
    EXPECT_TRUE(pending.busy());
    Pet seated = pet;
    // Only a pose between its end values needs drawing anew; both 0 and 1 are at rest.
    seated.pose.seated = 0.5;
    EXPECT_TRUE(seated.busy()) << "half way into a sit";
    seated.pose.seated = 1;
    EXPECT_FALSE(seated.busy()) << "sitting still";
}

// The two windows of a trip decide its kind: one missing means the Dock is an end, the same window
// twice is a climb, and two different ones are a crossing.
TEST(PetStatus, SoloTripKinds) {
    const Ledge a{1, Rect(300, 200, 600, 400)}, b{2, Rect(900, 200, 300, 300)};
    struct Case { std::optional<Ledge> source, target; Footing edge, landing; bool dock, climbing, crossing; };
    const Case cases[] = {
        {std::nullopt, a, Footing::dock, Footing::lower, true, false, false},
        {a, std::nullopt, Footing::lower, Footing::dock, true, false, false},
        {a, a, Footing::lower, Footing::upper, false, true, false},
        {a, b, Footing::upper, Footing::lower, false, false, true},
    };
    for (const Case& c : cases) {
        Pet pet = makePet();
        // Without an excursion all three answers are no, whatever the pet's footing.
        EXPECT_FALSE(pet.isSoloDockTrip() || pet.isSoloClimbing() || pet.isSoloCrossing());
        Excursion x;
        x.source = c.source;
        x.target = c.target;
        x.edge = c.edge;
        x.landing = c.landing;
        pet.excursion = x;
        EXPECT_EQ(pet.isSoloDockTrip(), c.dock);
        EXPECT_EQ(pet.isSoloClimbing(), c.climbing);
        EXPECT_EQ(pet.isSoloCrossing(), c.crossing);
        // Whatever the kind, a pet with an excursion counts as being on an outing.
        EXPECT_TRUE(pet.isSoloOuting());
    }
}
