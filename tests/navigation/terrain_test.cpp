/*
 * Checks the route search over a handful of windows: from a stand, a target and an aim point it
 * yields the first step only, or nothing when no route exists. The step is a boarding from the
 * Dock, a climb or a jump, and the tests compare both its kind and its coordinates. Other tests
 * pin the limits of the search (height, flight time, ties between equal costs) and the stretches
 * of an edge that windows in front leave free. Heights grow upwards, and each test builds its own
 * desk.
 */
#include "navigation/terrain.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillbox;

namespace {

const Rect kScreen(0, 0, 1440, 875);
constexpr double kScale = 0.8;

// The order of the windows matters: an earlier one can cover the edges of a later one, and it wins
// when two routes cost the same.
struct Desk {
    std::vector<Ledge> windows;
    Terrain terrain() const { return Terrain{windows, kScreen, kScale}; }
};

Ledge win(std::uint32_t id, double x, double y, double w, double h) { return Ledge{id, Rect(x, y, w, h)}; }

}  // namespace

TEST(TerrainRoute, FirstSteps) {
    const Ledge a = win(1, 300, 100, 400, 300);     // top stand 467.2, bottom stand 167.2
    const Ledge b = win(2, 760, 380, 400, 300);     // bottom stand 447.2
    const Ledge low = win(3, 300, 50, 600, 300);    // boardable from the Dock
    struct Case {
        const char* why;
        std::vector<Ledge> windows;
        // The edge the pet is on, its position there, and the window it belongs to. The position
        // has to agree with the edge: x 100 lies outside the 328.8 to 671.2 of window a, so that
        // case finds no start.
        Stand stand;
        Ledge to;
        Point aim;
        // Ids of windows the search may not land on again; listing 2 rules out window b and with
        // it the whole route.
        std::vector<std::uint32_t> visited;
        bool fromDock;
        std::optional<RouteStep> expected;
    };
    // In the jump case the takeoff is the right end of a's top edge, 700 - 28.8 = 671.2, and the
    // landing is on b's bottom edge at 380 + 67.2 = 447.2, which is 20 below the takeoff height.
    // From a's bottom edge at 167.2 the same landing would be 280 up, hence the climb.
    const std::vector<Case> cases = {
        {"from the Dock the pet boards a low window where it stands", {low}, {Footing::dock, {700, 67.2}, low},
         low, {500, 200}, {}, true, RouteStep{RouteStep::Board{low, 700}}},
        {"on the Dock without fromDock there is no start", {low}, {Footing::dock, {700, 67.2}, low}, low,
         {500, 200}, {}, false, std::nullopt},
        {"without a focus there is no route", {low}, {Footing::dock, {700, 67.2}, std::nullopt}, low, {500, 200}, {},
         true, std::nullopt},
        {"a window too high above is reached by climbing first", {a, b}, {Footing::lower, {500, 167.2}, a}, b,
         {900, 500}, {}, false, RouteStep{RouteStep::Climb{500}}},
        {"from the top edge it leaps, taking off at the near end", {a, b}, {Footing::upper, {500, 467.2}, a}, b,
         {900, 500}, {}, false,
         RouteStep{RouteStep::Jump{Crossing{b, Footing::lower, 671.2, 467.2, 0, {861.2, 447.2}, 57.6}}}},
        {"standing on the target window gives nothing", {a, b}, {Footing::upper, {500, 467.2}, a}, a, {400, 300},
         {}, false, std::nullopt},
        {"a target whose rims are all visited gives nothing", {a, b}, {Footing::upper, {500, 467.2}, a}, b,
         {900, 500}, {2}, false, std::nullopt},
        {"a pet off every rim of its window gets nothing", {a, b}, {Footing::upper, {100, 467.2}, a}, b, {900, 500},
         {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Desk desk{c.windows};
        const auto step = desk.terrain().route(c.stand, c.to, c.aim, c.visited, c.fromDock);
        // These two checks must stop the test: the code below dereferences the step and calls
        // std::get on the expected variant, which throws if it holds another kind.
        ASSERT_EQ(step.has_value(), c.expected.has_value());
        if (!step) continue;
        ASSERT_EQ(step->step.index(), c.expected->step.index());
        if (const auto* j = std::get_if<RouteStep::Jump>(&step->step)) {
            const Crossing& k = j->crossing;
            const Crossing& e = std::get<RouteStep::Jump>(c.expected->step).crossing;
            EXPECT_EQ(k.window, e.window);
            EXPECT_EQ(k.edge, e.edge);
            // The coordinates come out of multiplications by the scale, so they are compared with
            // a tolerance rather than exactly.
            EXPECT_NEAR(k.start, e.start, 1e-9);
            EXPECT_NEAR(k.base, e.base, 1e-9);
            EXPECT_NEAR(k.rise, e.rise, 1e-9);
            EXPECT_NEAR(k.end.x, e.end.x, 1e-9);
            EXPECT_NEAR(k.end.y, e.end.y, 1e-9);
            EXPECT_NEAR(k.arc, e.arc, 1e-9);
        } else {
            EXPECT_NEAR(step->takeoff(), c.expected->takeoff(), 1e-9);
        }
        if (const auto* board = std::get_if<RouteStep::Board>(&step->step)) {
            EXPECT_EQ(board->window, std::get<RouteStep::Board>(c.expected->step).window);
        }
    }
}

TEST(TerrainRoute, ThroughAMiddleWindow) {
    const Ledge a = win(1, 300, 100, 400, 300);
    const Ledge middle = win(2, 800, 390, 250, 200);
    // From a's last takeoff at 671.2 to the first landing here at 1178.8 is 507.6 across. By way
    // of the middle window each gap is 157.6: 671.2 to 828.8, then 1021.2 to 1178.8.
    const Ledge far = win(3, 1150, 380, 250, 300);
    const Desk desk{{a, middle, far}};
    const Stand stand{Footing::upper, {500, 467.2}, a};
    const auto step = desk.terrain().route(stand, far, {1250, 500}, {}, false);
    ASSERT_TRUE(step);
    const auto* jump = std::get_if<RouteStep::Jump>(&step->step);
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->crossing.window.id, 2u) << "the far window is out of reach; the first leap goes to the middle";
    EXPECT_FALSE(desk.terrain().route(stand, far, {1250, 500}, {2}, false)) << "without the middle window";
}

TEST(TerrainRoute, NoShortFlights) {
    // Two top edges at the same height just under the top of the bounds: the flight would
    // take less than 0.18 s, so there is no leap; with room above there is one.
    for (const double top : {730.0, 600.0}) {
        // With the top at 730 the pet stands at 797.2, only 77.8 below the upper bound of 875;
        // with 600 it has 207.8 above it.
        const Ledge a = win(1, 300, top - 300, 400, 300);
        const Ledge b = win(2, 760, top - 300, 400, 300);
        const Desk desk{{a, b}};
        const Stand stand{Footing::upper, {600, top + 67.2}, a};
        const auto step = desk.terrain().route(stand, b, {900, top + 40}, {}, false);
        EXPECT_EQ(step.has_value(), top == 600.0) << top;
    }
}

TEST(TerrainRoute, DockStarts) {
    // A bottom edge 181 s up offers no boarding start, 180 s does.
    const Ledge target = win(9, 300, 500, 400, 200);
    // At scale 0.8 the limit is 180 * 0.8 = 144, and it is inclusive; 144.8 is 181 * 0.8.
    for (const double bottom : {144.0, 144.8}) {
        const Ledge step = win(1, 600, bottom, 400, 200);
        const Desk desk{{step, target}};
        const Stand stand{Footing::dock, {800, 67.2}, step};
        const Terrain t = desk.terrain();
        const auto first = t.route(stand, step, {800, 300}, {}, true);
        EXPECT_EQ(first.has_value(), bottom == 144.0) << bottom;
    }
}

TEST(TerrainRoute, EqualCostsGoToTheFirstInTheList) {
    // Two boardable windows mirrored about the pet, each a leap below the target.
    const Ledge left = win(1, 420, 100, 200, 150);
    const Ledge right = win(2, 820, 100, 200, 150);
    // The bottom edge is 220 up, more than the 144 that can be boarded from the Dock, so the route
    // has to begin on one of the side windows.
    const Ledge target = win(3, 620, 220, 200, 200);
    for (const bool leftFirst : {true, false}) {
        const Desk desk{leftFirst ? std::vector<Ledge>{left, right, target} : std::vector<Ledge>{right, left, target}};
        const Stand stand{Footing::dock, {720, 67.2}, desk.windows.front()};
        const auto step = desk.terrain().route(stand, target, {720, 400}, {}, true);
        ASSERT_TRUE(step);
        const auto* board = std::get_if<RouteStep::Board>(&step->step);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->window.id, leftFirst ? 1u : 2u);
        // The nearest boarding points are 620 - 28.8 = 591.2 and 820 + 28.8 = 848.8, both 128.8
        // from the pet at 720. With equal walks only the list order can decide.
        EXPECT_NEAR(board->x, leftFirst ? 591.2 : 848.8, 1e-9);
    }
}

TEST(TerrainScoutLimit, EndsOfTheStretch) {
    const Ledge a = win(1, 300, 100, 600, 300);
    const Ledge front = win(2, 550, 350, 100, 100);   // cuts the top edge into two stretches
    const Desk desk{{front, a}};
    const Terrain t = desk.terrain();
    // The front window spans 550 to 650 across the edge at height 400. Widened by 28.8 on both
    // sides it blocks 521.2 to 678.8, so a walk from 400 stops at 521.2 and one from 700 stops at
    // 678.8.
    EXPECT_NEAR(t.scoutLimit(a, Footing::upper, 400, -1), 328.8, 1e-9);
    EXPECT_NEAR(t.scoutLimit(a, Footing::upper, 400, 1), 521.2, 1e-9);
    EXPECT_NEAR(t.scoutLimit(a, Footing::upper, 700, -1), 678.8, 1e-9);
    EXPECT_EQ(t.scoutLimit(a, Footing::upper, 600, 1), 600) << "inside the cut band: x itself";
}

TEST(Stretches, AnyHoldsNeedsOneStretchForEveryPoint) {
    const std::vector<ClosedRange> stretches{{0, 10}, {20, 30}};
    // The ends belong to a stretch: 10 and 30 both count as held.
    EXPECT_TRUE(anyHolds(stretches, {10}));
    EXPECT_TRUE(anyHolds(stretches, {21, 30}));
    EXPECT_FALSE(anyHolds(stretches, {5, 25})) << "each point in a stretch, but not one stretch for both";
    EXPECT_FALSE(anyHolds(stretches, {15}));
    EXPECT_FALSE(anyHolds({}, {0}));
}
