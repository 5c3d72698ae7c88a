/*
 * Checks the geometry that fits a pet's head into its cell, with expected numbers worked out by
 * hand beside each call. Poses become ear lifts, skins become margins and ear anchors, and boxes
 * become a head size and face point; the crown outlines are then probed at points and by their
 * bounds. Each helper is called directly, so no test depends on another's result. Coordinates have
 * y growing downward, so a smaller y is higher up.
 */
#include "art/fitted_head.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/math.h"
#include "path_points.h"
#include "rig/pose.h"

using namespace quillbox;
using quillbox::testing::passesThrough;

namespace {

// Sets only a name and a coat. Species, scales and ear style keep their defaults, which the
// unchanged case of the margin test relies on.
PetSkin cat() {
    PetSkin skin;
    skin.name = "Mochi";
    skin.coat = 0xF2A65A;
    return skin;
}

}  // namespace

TEST(FittedHead, EarLiftsBobAndFlickApart) {
    EXPECT_EQ(earLifts(Pose{}).l, 0);
    EXPECT_EQ(earLifts(Pose{}).h, 0);
    const EarLifts flick = earLifts(Pose{.flick = 1});
    EXPECT_DOUBLE_EQ(flick.l, 2.8);
    EXPECT_DOUBLE_EQ(flick.h, -2);
    // The two results split into a shared part, 1.8, and an opposed part, 1.4, that is added to l
    // and taken from h.
    const EarLifts swing = earLifts(Pose{.landing = 1, .swing = 1});
    EXPECT_DOUBLE_EQ(swing.l, 1.8 + 1.4);
    EXPECT_DOUBLE_EQ(swing.h, 1.8 - 1.4);
    // The sine's argument may not round to an exact zero, hence a tolerance here where the resting
    // pose is compared exactly.
    const EarLifts walk = earLifts(Pose{.stride = 0.425, .walk = 1});  // sin(0) = 0 at the bob's zero
    EXPECT_NEAR(walk.l, 0, 1e-15);
}

TEST(FittedHead, TopMarginSwitchesForChangedProportions) {
    const Pose p{.tight = 0.5};
    PetSkin skin = cat();
    struct Case {
        const char* what;
        void (*change)(PetSkin&);
        double top;
        bool adjustNeck;
    };
    // With tight at 0.5 the two outcomes are 66.5 and 60. An ear scale of 1.0000001 already
    // switches, so the default must be matched almost exactly. The monkey has round ears, which
    // alone keep 66.5, so its species causes the switch.
    const Case cases[] = {
        {"plain pointed", [](PetSkin&) {}, 29 + 37.5, false},
        {"round ears", [](PetSkin& s) { s.earStyle = "round"; }, 29 + 37.5, false},
        {"floppy ears", [](PetSkin& s) { s.earStyle = "floppy"; }, 29 + 37.5, false},
        {"head scale", [](PetSkin& s) { s.headScale = 1.2; }, 16 + 44, true},
        {"body scale", [](PetSkin& s) { s.bodyScale = 0.9; }, 16 + 44, true},
        {"body width", [](PetSkin& s) { s.bodyWidth = 1.1; }, 16 + 44, true},
        {"ear scale", [](PetSkin& s) { s.earScale = 1.0000001; }, 16 + 44, true},
        {"tufted", [](PetSkin& s) { s.earStyle = "tufted"; }, 16 + 44, true},
        {"folded", [](PetSkin& s) { s.earStyle = "folded"; }, 16 + 44, true},
        {"monkey", [](PetSkin& s) { s.species = PetSkin::Species::monkey; s.earStyle = "round"; }, 16 + 44, true},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one change from leaking into the next and switching its
        // margin too.
        PetSkin s = skin;
        c.change(s);
        const HeadMargin m = headMargin(s, p);
        EXPECT_DOUBLE_EQ(m.top, c.top) << c.what;
        EXPECT_EQ(m.adjustNeck, c.adjustNeck) << c.what;
    }
}

TEST(FittedHead, PlacementKeepsTheHeadInTheCell) {
    // Relative to the face point the box spans x -45 to 45 and y -40 to 34.
    const Rect box(-45, -40, 90, 74);
    struct Case {
        Point face;
        double size0, top;
        Point point;
        double size;
    };
    // In the second case the size is about 2.054, so the face point sits at 29 + 82.16 = 111.16
    // and the box's bottom lands at 111.16 + 69.84 = 181, filling the height exactly.
    const Case cases[] = {
        // Small enough: the form's size, the face point one point higher.
        {{10, 80}, 1, 29, {10, 79}, 1},
        // Width bound 188 / 90, height bound (181 - 29) / 74 = 2.054...: the smaller wins.
        {{0, 80}, 5, 29, {0, std::max(79.0, 29 + 40 * (152.0 / 74))}, 152.0 / 74},
        // Near the right edge: x stops where the box reaches 94.
        {{80, 80}, 1, 29, {94 - 45, 79}, 1},
        {{-80, 80}, 1, 29, {-94 + 45, 79}, 1},
        // Under the top margin and above the floor line.
        {{0, 40}, 1, 60, {0, 100}, 1},
        {{0, 170}, 1, 29, {0, 181 - 34}, 1},
    };
    for (const Case& c : cases) {
        const HeadPlacement place = placeHead(box, c.face, c.size0, c.top);
        EXPECT_NEAR(place.size, c.size, 1e-12) << c.face;
        EXPECT_NEAR(place.point.x, c.point.x, 1e-12) << c.face;
        EXPECT_NEAR(place.point.y, c.point.y, 1e-12) << c.face;
        EXPECT_LE(place.size, 188 / box.width());
        EXPECT_LE(place.size, (181 - c.top) / box.height() + 1e-12);
    }
    // A box too tall for the space between the margin and the floor: the lower bound of the
    // clamp crosses the upper one, and the upper (the floor line) wins.
    const HeadPlacement crossed = placeHead(Rect(-10, -100, 20, 10), {0, 50}, 1, 175);
    // The box's bottom edge is -100 + 10 = -90, above its face point, so resting it on the floor
    // line puts that point below 181.
    EXPECT_DOUBLE_EQ(crossed.point.y, 181 - (-90) * crossed.size);
}

TEST(FittedHead, EarringsWidenTheBoxByTheirVisibility) {
    const Rect box(-40, -30, 80, 60);
    EXPECT_EQ(widenedBox(box, {60, 0}, 12, 0), box);
    // The reach is 60 + 12 = 72, which is 32 past the old right edge at 40. Half visibility adds
    // 16 of those 32.
    EXPECT_EQ(widenedBox(box, {60, 0}, 12, 1), Rect(-40, -30, 112, 60));
    EXPECT_EQ(widenedBox(box, {60, 0}, 12, 0.5), Rect(-40, -30, 96, 60));
    EXPECT_EQ(widenedBox(box, {0, 0}, 12, 1), box);  // already inside
}

TEST(FittedHead, EarAnchorsByStyle) {
    PetSkin skin = cat();
    // A scale other than 1 separates the scaled term from the fixed one: 11 * 1.5 + 34 is 50.5,
    // while at scale 1 swapping the two would go unnoticed.
    skin.earScale = 1.5;
    struct Case {
        const char* style;
        Point right;
    };
    const Case cases[] = {
        {"floppy", {11 * 1.5 + 34, 12 * 1.5 + 8}}, {"folded", {12 * 1.5 + 28, 4 * 1.5 - 12}},
        {"round", {11 * 1.5 + 29, -17}},           {"pointed", {10 * 1.5 + 28, -15}},
        {"tufted", {10 * 1.5 + 28, -15}},
    };
    for (const Case& c : cases) {
        skin.earStyle = c.style;
        EXPECT_EQ(earAnchor(skin, 1, 3), (Point{c.right.x, c.right.y + 3})) << c.style;
        EXPECT_EQ(earAnchor(skin, -1, 3), (Point{-c.right.x, c.right.y + 3})) << c.style;
    }
    // The ear style is still "tufted" from the loop's last pass, yet the monkey's own anchor is
    // expected.
    skin.species = PetSkin::Species::monkey;
    EXPECT_EQ(earAnchor(skin, -1, 0), (Point{-(9 * 1.5 + 41), 11 * 1.5 + 4}));
}

TEST(FittedHead, UprightEarTips) {
    // Ear scale 1: the pointed tip stands 16 above the ear's base line at -21, the tufted tip 20
    // with a tuft 8 higher still; the lift moves a tip down.
    EXPECT_TRUE(passesThrough(earCrown("pointed", 1, 0, 0), {32, -37}));
    EXPECT_TRUE(passesThrough(earCrown("pointed", 1, 0, 0), {-32, -37}));
    // Unequal lifts show which ear each belongs to: 2 moves the ear at negative x, -3 the one at
    // positive x.
    const Path tufted = earCrown("tufted", 1, 2, -3);
    EXPECT_TRUE(passesThrough(tufted, {32, -3 - 41}));
    EXPECT_TRUE(passesThrough(tufted, {37, -3 - 49}));
    EXPECT_TRUE(passesThrough(tufted, {-32, 2 - 41}));
    EXPECT_TRUE(passesThrough(tufted, {-37, 2 - 49}));
    EXPECT_FALSE(passesThrough(earCrown("pointed", 1, 0, 0), {37, -45}));
}

TEST(FittedHead, CrownsAreClosedHeadsAroundTheFace) {
    for (const char* style : {"floppy", "folded", "round", "pointed", "tufted"})
        for (const double e : {0.55, 1.0, 1.65}) {
            const Rect box = earCrown(style, e, 1, -1).bounds();
            EXPECT_LT(box.minX(), -30) << style << e;
            EXPECT_GT(box.maxX(), 30) << style << e;
            EXPECT_LT(box.minY(), -25) << style << e;
            EXPECT_GT(box.maxY(), 30) << style << e;
            EXPECT_LT(box.maxY(), 45) << style << e;
        }
    // With both lifts at zero the ear discs are level and the extents mirror each other.
    const Rect monkey = monkeyCrown(1, 0, 0).bounds();
    EXPECT_NEAR(monkey.minX(), -58, 0.2);  // the ear discs stick out 17 beyond x = +-41
    EXPECT_NEAR(monkey.maxX(), 58, 0.2);
}
