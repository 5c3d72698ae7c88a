// Pixel probes of the pieces a pet from a pet file is painted with, each drawn on its own.
#include <gtest/gtest.h>

#include <vector>

#include "art/art.h"
#include "art/fitted_head.h"
#include "art/plume.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "pixels.h"
#include "rig/pose.h"
#include "model/math.h"
#include "rig/rig.h"

using namespace quillbox;
using quillbox::testing::alphaAt;
using quillbox::testing::pixelAt;

namespace {

using Patch = PetSkin::Patch;
using Views = std::vector<std::string>;

PetSkin plainCat() {
    PetSkin skin;
    skin.version = 2;
    skin.name = "Tess";
    skin.coat = 0xD98E43;
    return skin;
}

// A square patch in the design square, x0...x1 by 30...70.
Patch square(const char* zone, double x0, double x1, std::optional<Views> views) {
    return Patch{zone, 0x204080, {{x0, 30}, {x1, 30}, {x1, 70}, {x0, 70}}, std::move(views)};
}

PetViewWeights weights(double front, double side, double back) {
    PetViewWeights v;
    v.front = front;
    v.side = side;
    v.back = back;
    v.flank = 0;
    return v;
}

}  // namespace

TEST(Markings, HalfTurnCrossFadesTheViewsAdditively) {
    PetSkin skin = plainCat();
    skin.patches = {square("head", 10, 40, Views{"front", "side"}), square("head", 60, 90, Views{"front"})};
    Raster raster(100, 100, 1);
    raster.clear();
    Art art(raster.g, PetKind::blackCat, &skin);
    art.markings(skin, "head", Rect(0, 0, 100, 100), weights(0.5, 0.5, 0), 0, nullptr);
    EXPECT_NEAR(alphaAt(raster, 25, 50), 255, 3);  // in both views: full strength
    EXPECT_NEAR(alphaAt(raster, 75, 50), 128, 3);  // in one of the two: half
    EXPECT_NEAR(pixelAt(raster, 25, 50).b, 0x80, 3);
}

TEST(Markings, SideOnlyPatchesMirrorWhenFacingRight) {
    struct Case {
        std::optional<Views> views;
        double turn;
        bool mirrored;
    };
    const Case cases[] = {
        {Views{"side"}, -1, false},
        {Views{"side"}, 0, false},
        {Views{"side"}, 1, true},
        {Views{"side", "back"}, 1, false},
    };
    for (const Case& c : cases) {
        PetSkin skin = plainCat();
        skin.patches = {square("head", 5, 35, c.views)};
        Raster raster(100, 100, 1);
        raster.clear();
        Art art(raster.g, PetKind::blackCat, &skin);
        art.markings(skin, "head", Rect(0, 0, 100, 100), weights(0, 1, 0), c.turn, nullptr);
        EXPECT_EQ(alphaAt(raster, 20, 50) > 200, !c.mirrored) << c.turn;
        EXPECT_EQ(alphaAt(raster, 80, 50) > 200, c.mirrored) << c.turn;
    }
}

TEST(Markings, HeadPatchesWithoutViewsHideFromBehindBodyPatchesDoNot) {
    PetSkin skin = plainCat();
    skin.patches = {square("head", 10, 40, std::nullopt)};
    skin.bodyPaint = {square("body", 60, 90, std::nullopt)};
    Raster raster(100, 100, 1);
    raster.clear();
    Art art(raster.g, PetKind::blackCat, &skin);
    art.markings(skin, "head", Rect(0, 0, 100, 100), weights(0, 0, 1), 0, nullptr);
    art.markings(skin, "body", Rect(0, 0, 100, 100), weights(0, 0, 1), 0, nullptr);
    EXPECT_EQ(alphaAt(raster, 25, 50), 0);
    EXPECT_EQ(alphaAt(raster, 75, 50), 255);
}

TEST(Markings, GarmentLimitsTheViewsAndRenormalises) {
    PetSkin skin = plainCat();
    skin.patches = {square("shirt", 10, 40, Views{"side"})};
    const Views garment{"side"};
    Raster raster(100, 100, 1);
    raster.clear();
    Art art(raster.g, PetKind::blackCat, &skin);
    // Only the side view is left, so it is painted alone, at full strength.
    art.markings(skin, "shirt", Rect(0, 0, 100, 100), weights(0.7, 0.3, 0), 0, &garment);
    EXPECT_EQ(alphaAt(raster, 25, 50), 255);
}

TEST(Earrings, FromBehindTheLeftEarringHangsOnTheRightHandEar) {
    PetSkin skin = plainCat();
    const PetSkin::Accessory left{"earring", 0xF2C14E, 0x00FF00, 1, "left", std::nullopt};
    skin.accessories = {left};
    const Rig rig(Pose{}, &skin);
    struct Case {
        double back;
        int leftAlpha, rightAlpha;
    };
    // At back 0.5 both ears wear it at alpha 0.5; the rim and the stud overlap there without a
    // layer, so the stud's middle shows 1 - 0.5 * 0.5 of full cover.
    const Case cases[] = {{0, 255, 0}, {1, 0, 255}, {0.5, 191, 191}};
    for (const Case& c : cases) {
        Raster raster(200, 200, 1);
        raster.clear();
        Art art(raster.g, PetKind::blackCat, &skin);
        art.local(100, 100, [&] { art.jewelry(left, skin, rig, weights(1 - c.back, 0, c.back), 0, 0); });
        const Point l = earAnchor(skin, -1, 0), r = earAnchor(skin, 1, 0);
        // Just above the stud's centre (the earring turns about it), clear of the hoop below.
        EXPECT_NEAR(alphaAt(raster, static_cast<int>(100 + l.x), static_cast<int>(98 + l.y)), c.leftAlpha, 3) << c.back;
        EXPECT_NEAR(alphaAt(raster, static_cast<int>(100 + r.x), static_cast<int>(98 + r.y)), c.rightAlpha, 3) << c.back;
    }
}

TEST(CustomTail, ShapeByStyleAndKind) {
    const Pose side{.t = 0.4, .stride = 1.1, .walk = 1, .turn = -1};
    const Pose front{.turn = 0};
    struct Case {
        PetSkin::Species species;
        const char* style;
        const Pose* pose;
        std::size_t paths;
    };
    const Case cases[] = {
        {PetSkin::Species::cat, "long", &front, 1},     // a cat always has its tail
        {PetSkin::Species::cat, "curl", &side, 2},      // stem and tuft in profile
        {PetSkin::Species::cat, "curl", &front, 0},     // no profile: no curl tail
        {PetSkin::Species::dog, "long", &front, 0},     // a dog facing the viewer: none at all
        {PetSkin::Species::dog, "short", &side, 1},
        {PetSkin::Species::monkey, "curl", &front, 1},  // the monkey's own tail
        {PetSkin::Species::monkey, "long", &side, 1},
    };
    for (const Case& c : cases) {
        PetSkin skin = plainCat();
        skin.species = c.species;
        skin.tailStyle = c.style;
        const Rig rig(*c.pose, &skin);
        EXPECT_EQ(Art::customTail(skin, rig, Plume(rig)).size(), c.paths) << c.style << static_cast<int>(c.species);
    }
}

TEST(CustomTail, ShortTailIsTheLongOneShortenedTowardItsRoot) {
    PetSkin skin = plainCat();
    const Rig rig(Pose{.t = 0.4, .stride = 1.1, .walk = 1, .turn = -1}, &skin);
    const auto& tau = rig.form.tail;
    const std::vector<Path> longTail = Art::customTail(skin, rig, Plume(rig));
    skin.tailStyle = "short";
    const std::vector<Path> shortTail = Art::customTail(skin, rig, Plume(rig));
    ASSERT_EQ(longTail.size(), 1u);
    ASSERT_EQ(shortTail.size(), 1u);
    const Point end = tau[0] + (tau[3] - tau[0]) * 0.41;
    EXPECT_TRUE(shortTail[0].contains(end));
    EXPECT_TRUE(longTail[0].contains(tau[3]));
    EXPECT_FALSE(shortTail[0].contains(tau[3]));
    // The same 13.6 width with a round cap: the root end reaches 6.8 behind tau0 either way.
    EXPECT_TRUE(shortTail[0].contains(tau[0] - unit(tau[1] - tau[0]) * 6.5));
    EXPECT_FALSE(shortTail[0].contains(tau[0] - unit(tau[1] - tau[0]) * 7.1));
}
