#include "shell/play_palette_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "art/canvas.h"
#include "model/math.h"

namespace quillbox {
namespace {

using Food = PetSkin::Playbook::Food;
using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;

const Rect screen(0, 0, 1280, 800);
// A pet panel of 160 points in the middle of the floor.
const Rect middle(600, 60, 160, 160);
// The pointer far away from any palette.
constexpr Point away{-5000, -5000};

// A global point over a choice's circle centre.
Point overCentre(const PlayPaletteModel& m, int tag) {
    const auto& c = m.choices()[static_cast<std::size_t>(tag)];
    const Point inPalette = c.frame.origin + c.centre();
    const Rect f = m.frame();
    return {f.minX() + inPalette.x, f.maxY() - inPalette.y};
}

Point localCentre(const PlayPaletteModel& m, int tag) {
    const auto& c = m.choices()[static_cast<std::size_t>(tag)];
    return c.frame.origin + c.centre();
}

TEST(PlayPalettePlacement, OpensBesideThePetWithinTheScreen) {
    struct Case {
        const char* what;
        Rect anchor, screen;
        Point origin;
        bool above;
        double shift;
    };
    const Case cases[] = {
        // L = 160/12 + 28 = 41.33 overlaps the panel's top.
        {"middle", middle, screen, {581, 179}, true, 0},
        // No room above and more below: below, overlapping by L - 12.
        {"near the top", Rect(600, 640, 160, 160), screen, {581, 530}, false, 0},
        // Clamped at the left: shift -39 leaves L = 2.33.
        {"left edge", Rect(-20, 60, 160, 160), screen, {0, 218}, true, -39},
        // Past the limit the overlap is 0.
        {"far left", Rect(-100, 60, 160, 160), screen, {0, 220}, true, -119},
        {"right edge", Rect(1180, 60, 160, 160), screen, {1082, 220}, true, 79},
        // Narrower than the palette: the upper bound wins.
        {"narrow screen", Rect(0, 60, 100, 100), Rect(0, 0, 150, 800), {-48, 125}, true, -1},
        // Halves round away from zero, also left of the primary screen.
        {"negative half", Rect(-580.5, 60, 160, 160), Rect(-1280, 0, 1280, 800), {-600, 179}, true, 0.5},
        // More room above than below on a short screen: above, clamped to its top.
        {"clamped high", Rect(600, 0, 160, 160), Rect(0, 0, 1280, 200), {581, 61}, true, 0},
        // Below, clamped to the floor of the screen.
        {"clamped low", Rect(600, 100, 160, 160), Rect(0, 0, 1280, 250), {581, 0}, false, 0},
    };
    for (const Case& c : cases) {
        const auto p = PlayPaletteModel::place(c.anchor, c.screen);
        EXPECT_EQ(p.origin.x, c.origin.x) << c.what;
        EXPECT_EQ(p.origin.y, c.origin.y) << c.what;
        EXPECT_EQ(p.above, c.above) << c.what;
        EXPECT_DOUBLE_EQ(p.shift, c.shift) << c.what;
    }
}

TEST(PlayPalettePlacement, ChoicesStandOutTowardTheFarSide) {
    PlayPaletteModel m;
    m.present(middle, screen, 10, false, away);
    ASSERT_TRUE(m.choices()[0].above);
    const Point above[] = {{39, 88}, {99, 61}, {159, 88}};
    for (int tag = 0; tag < 3; ++tag) {
        EXPECT_EQ(localCentre(m, tag).x, above[tag].x);
        EXPECT_EQ(localCentre(m, tag).y, above[tag].y);
        EXPECT_EQ(m.choices()[static_cast<std::size_t>(tag)].frame.size.width, 78);
        EXPECT_EQ(m.choices()[static_cast<std::size_t>(tag)].frame.size.height, 95);
    }
    m.dismiss();
    m.present(Rect(600, 640, 160, 160), screen, 20, false, away);
    ASSERT_FALSE(m.arc().above);
    const Point below[] = {{39, 51}, {99, 78}, {159, 51}};
    for (int tag = 0; tag < 3; ++tag) {
        EXPECT_EQ(localCentre(m, tag).x, below[tag].x);
        EXPECT_EQ(localCentre(m, tag).y, below[tag].y);
    }
}

TEST(PlayPaletteShowing, RevealsInTurnAndAPresentWhileShownOnlyMoves) {
    PlayPaletteModel m;
    const auto first = m.present(middle, screen, 100, false, away);
    EXPECT_TRUE(first.shown);
    EXPECT_TRUE(m.visible());
    EXPECT_EQ(m.arc().fade, 0);
    for (const auto& c : m.choices()) EXPECT_EQ(c.reveal, 0);

    m.tick(100.14, away);
    EXPECT_NEAR(m.choices()[1].reveal, 0.5, 1e-12);
    EXPECT_NEAR(m.choices()[0].reveal, (0.14 - 0.045) / 0.28, 1e-12);
    EXPECT_NEAR(m.choices()[2].reveal, (0.14 - 0.045) / 0.28, 1e-12);
    EXPECT_NEAR(m.arc().fade, ease(0.14 / 0.18), 1e-12);

    // Moved while shown: no new showing, the animation goes on.
    const auto again = m.present(Rect(700, 60, 160, 160), screen, 100.2, false, away);
    EXPECT_FALSE(again.shown);
    EXPECT_FALSE(again.relaidOut);
    EXPECT_EQ(m.frame().minX(), 681);
    EXPECT_NEAR(m.choices()[1].reveal, 0.5, 1e-12);

    const auto s = m.tick(100.4, away);
    EXPECT_TRUE(s.redraw);
    for (const auto& c : m.choices()) EXPECT_EQ(c.reveal, 1);
    EXPECT_EQ(m.arc().fade, 1);
    // At rest nothing is redrawn.
    EXPECT_FALSE(m.tick(100.5, away).redraw);

    // Shown again after a dismissal: everything starts over.
    m.dismiss();
    EXPECT_TRUE(m.present(middle, screen, 200, false, away).shown);
    for (const auto& c : m.choices()) EXPECT_EQ(c.reveal, 0);
}

TEST(PlayPaletteShowing, ReducedMotionShowsEverythingAtOnce) {
    PlayPaletteModel m;
    m.present(middle, screen, 0, true, away);
    EXPECT_EQ(m.arc().fade, 1);
    for (const auto& c : m.choices()) EXPECT_EQ(c.reveal, 1);
    m.tick(0.001, overCentre(m, 2));
    EXPECT_EQ(m.choices()[2].warmth, 1);
    m.tick(0.002, away);
    EXPECT_EQ(m.choices()[2].warmth, 0);
}

TEST(PlayPaletteShowing, WarmsUnderThePointerAndTakesClicksOnlyThen) {
    PlayPaletteModel m;
    m.present(middle, screen, 0, false, away);
    m.tick(1, away);
    const Point centre = overCentre(m, 1);
    // 27 points from the centre: outside the cold circle of 25.5.
    const Point rim{centre.x + 27, centre.y};
    EXPECT_FALSE(m.tick(1.01, rim).active);
    EXPECT_EQ(m.choices()[1].warmth, 0);

    auto s = m.tick(1.0575, centre);  // 0.0475 s: half of the warm-up
    EXPECT_TRUE(s.active);
    EXPECT_NEAR(m.choices()[1].warmth, 0.5, 1e-9);
    m.tick(1.2, centre);
    EXPECT_EQ(m.choices()[1].warmth, 1);
    EXPECT_DOUBLE_EQ(m.choices()[1].hitRadius(), 29.25);
    // Warm, the circle reaches the rim point.
    EXPECT_TRUE(m.tick(1.21, rim).active);
    // Off the circles: inactive, cooling as fast as it warmed.
    s = m.tick(1.2575, away);
    EXPECT_FALSE(s.active);
    EXPECT_NEAR(m.choices()[1].warmth, 0.5, 1e-9);
}

TEST(PlayPaletteClicks, OnlyTheCircleChooses) {
    PlayPaletteModel m;
    m.present(middle, screen, 0, false, away);
    m.tick(1, away);
    const Point centre = localCentre(m, 0);
    // Inside the 78 x 95 frame, outside the circle: the press belongs to what lies behind.
    const Point corner = m.choices()[0].frame.origin + Point{3, 3};
    EXPECT_FALSE(m.press(corner));
    EXPECT_FALSE(m.hit(corner).has_value());

    // Pressed inside, released outside: nothing chosen, the press is over.
    ASSERT_TRUE(m.press(centre));
    EXPECT_TRUE(m.choices()[0].pressed);
    // A pressed choice keeps the palette taking clicks wherever the pointer is.
    EXPECT_TRUE(m.tick(1.01, away).active);
    EXPECT_FALSE(m.release(0, corner).has_value());
    EXPECT_FALSE(m.choices()[0].pressed);
    EXPECT_TRUE(m.visible());
    // A release without a press does nothing.
    EXPECT_FALSE(m.release(0, centre).has_value());

    // Pressed and released on the circle: the palette closes and the tag goes out.
    ASSERT_TRUE(m.press(localCentre(m, 2)));
    EXPECT_EQ(m.release(2, localCentre(m, 2)), std::optional<int>(2));
    EXPECT_FALSE(m.visible());
    // A hidden palette chooses nothing.
    EXPECT_FALSE(m.choose(1).has_value());
}

TEST(PlayPaletteLabels, FollowThePlaybook) {
    struct Case {
        PetSkin::Playbook book;
        const char* food;
        const char* roll;
        const char* air;
    };
    const Case cases[] = {
        {{Food::fish, Roll::yarn, Air::bubbles, Pace::playful}, "放小鱼", "抛毛线球", "泡泡"},
        {{Food::biscuit, Roll::ball, Air::leaf, Pace::gentle}, "放饼干", "抛弹力球", "接树叶"},
        {{Food::banana, Roll::chestnut, Air::leaf, Pace::gentle}, "放香蕉", "抛栗子", "接树叶"},
        {{Food::kibble, Roll::yarn, Air::bubbles, Pace::playful}, "放食物", "抛毛线球", "泡泡"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayPaletteModel::title(0, c.book), c.food);
        EXPECT_EQ(PlayPaletteModel::title(1, c.book), c.roll);
        EXPECT_EQ(PlayPaletteModel::title(2, c.book), c.air);
    }

    PlayPaletteModel m;
    // The cat's playbook is the palette's first: assigning it again changes nothing.
    EXPECT_FALSE(m.setBook(PetSkin::Playbook(PetSkin::Species::cat)));
    const PetSkin::Playbook monkey(PetSkin::Species::monkey);
    EXPECT_TRUE(m.setBook(monkey));
    for (const auto& c : m.choices()) EXPECT_EQ(c.book, monkey);
    EXPECT_FALSE(m.setBook(monkey));
}

TEST(PlayPaletteArc, DotsLeanTowardThePet) {
    struct Case {
        double shift;
        bool above;
        Point first, second;
    };
    const Case cases[] = {
        {0, true, {102, 100}, {97, 113}},
        {60, true, {99 + 24.6, 108}, {99 + 32.2, 121}},
        {-60, true, {99 - 18.6, 108}, {99 - 36.2, 121}},
        // Beyond the limit the lean stays at 60.
        {90, true, {99 + 24.6, 108}, {99 + 32.2, 121}},
        // Mirrored below: the dots point up toward the pet.
        {60, false, {99 + 24.6, 139 - 108}, {99 + 32.2, 139 - 121}},
    };
    for (const Case& c : cases) {
        const auto dots = dotCentres(PlayPaletteModel::Arc{c.above, c.shift, 1});
        EXPECT_NEAR(dots[0].x, c.first.x, 1e-9) << c.shift;
        EXPECT_NEAR(dots[0].y, c.first.y, 1e-9) << c.shift;
        EXPECT_NEAR(dots[1].x, c.second.x, 1e-9) << c.shift;
        EXPECT_NEAR(dots[1].y, c.second.y, 1e-9) << c.shift;
    }
}

// The alpha byte of a canvas pixel at a point.
int alphaAt(const Canvas& g, Point p) {
    const int x = static_cast<int>(p.x * g.pixelScale()), y = static_cast<int>(p.y * g.pixelScale());
    return g.pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(g.pixelWidth()) + static_cast<std::size_t>(x)) * 4 + 3];
}

TEST(PlayPaletteDrawing, ChoicesAndDotsDrawWhereTheyStand) {
    PlayPaletteModel::Choice choice;
    choice.tag = 1;
    // Unrevealed: nothing at all.
    {
        Canvas g(78, 95, 1);
        drawChoice(g, choice);
        for (int i = 0; i < 78 * 95; ++i) ASSERT_EQ(g.pixels()[i * 4 + 3], 0);
    }
    choice.reveal = 1;
    const Point ring{39 + 24.5, 61};
    {
        Canvas g(78, 95, 1);
        drawChoice(g, choice);
        EXPECT_EQ(alphaAt(g, {39, 61}), 255);
        EXPECT_EQ(alphaAt(g, ring), 255);
        EXPECT_EQ(alphaAt(g, {39, 20}), 0);
    }
    // Pressed, the disc shrinks to 0.89 and leaves its old rim.
    choice.pressed = true;
    {
        Canvas g(78, 95, 1);
        drawChoice(g, choice);
        EXPECT_EQ(alphaAt(g, {39, 61}), 255);
        EXPECT_EQ(alphaAt(g, ring), 0);
    }
    // Below the pet the circle sits higher in its frame.
    choice.pressed = false;
    choice.above = false;
    {
        Canvas g(78, 95, 1);
        drawChoice(g, choice);
        EXPECT_EQ(alphaAt(g, {39, 34}), 255);
        EXPECT_EQ(alphaAt(g, {39, 80}), 0);
    }
    // The label's centre: on the far side of the circle, 3 points further when warm.
    choice.warmth = 1;
    EXPECT_DOUBLE_EQ(labelCentreY(choice), 34 + 46);
    choice.above = true;
    EXPECT_DOUBLE_EQ(labelCentreY(choice), 61 - 46);

    for (const bool above : {true, false}) {
        const PlayPaletteModel::Arc arc{above, 60, 1};
        Canvas g(198, 139, 1);
        drawArc(g, arc);
        const auto dots = dotCentres(arc);
        EXPECT_EQ(alphaAt(g, dots[0]), 255) << above;
        EXPECT_EQ(alphaAt(g, dots[1]), 255) << above;
        EXPECT_EQ(alphaAt(g, {99, above ? 20.0 : 119.0}), 0) << above;
    }
}

}  // namespace
}  // namespace quillbox
