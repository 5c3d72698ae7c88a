// Renders of pets from pet files: what must not show leaves the picture byte for byte as it
// was, and what must show changes it.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "rig/pose.h"

using namespace quillbox;

namespace {

using Patch = PetSkin::Patch;
using Accessory = PetSkin::Accessory;
using Views = std::vector<std::string>;

// The baseline skin: a test changes a copy of it in one respect and compares the two pictures, so
// any difference comes from that change.
PetSkin plainCat() {
    PetSkin skin;
    skin.version = 2;
    skin.name = "Tess";
    skin.coat = 0xD98E43;
    skin.eyes = 0x6FBF4A;
    return skin;
}

PetSkin plainDog() {
    PetSkin skin = plainCat();
    skin.species = PetSkin::Species::dog;
    skin.earStyle = "floppy";
    skin.tailStyle = "curl";
    return skin;
}

// The outline is lopsided. With views left out the zone's own rule applies: a head patch then
// disappears from behind, as one of the cases below checks.
Patch blob(const char* zone, int colour, std::optional<Views> views = std::nullopt) {
    return Patch{zone, colour, {{30, 20}, {70, 25}, {75, 70}, {35, 80}, {20, 50}}, std::move(views)};
}

// Draws on a fresh raster each time, so two results share no drawing state. The 320 * 320 * 4
// bytes are copied out because the raster is destroyed on return.
std::vector<std::uint8_t> render(const PetSkin& skin, const Pose& pose) {
    Raster raster(320, 320, 1.6);
    raster.clear();
    Art art(raster.g, PetKind::blackCat, &skin);
    art.pet(pose);
    const std::uint8_t* p = raster.g.pixels();
    return std::vector<std::uint8_t>(p, p + 320 * 320 * 4);
}

// A turn of 0 faces the viewer and -1 is the full side view; kBack gets behind the pet by a whirl
// of pi, half a revolution, at full weight.
const Pose kFront{.turn = 0};
const Pose kSide{.t = 0.4, .stride = 1.1, .walk = 1, .turn = -1};
const Pose kBack{.turn = -0.2, .whirl = std::numbers::pi, .whirlWeight = 1};

}  // namespace

TEST(SkinRender, WhatIsOutOfViewLeavesThePictureAlone) {
    struct Case {
        const char* what;
        Pose pose;
        // A plain function pointer, so the lambdas in the table cannot capture and may work only
        // on the skin they are handed.
        void (*add)(PetSkin&);
    };
    const Case cases[] = {
        {"back-only body patch from the front", kFront,
         [](PetSkin& s) { s.bodyPaint.push_back(blob("body", 0x3A2A22, Views{"back"})); }},
        {"side-only head patch from the front", kFront,
         [](PetSkin& s) { s.patches.push_back(blob("head", 0x3A2A22, Views{"side"})); }},
        {"head patch without views from behind", kBack, [](PetSkin& s) { s.patches.push_back(blob("head", 0xFFFFFF)); }},
        {"side-only shirt from the front", kFront,
         [](PetSkin& s) { s.accessories.push_back(Accessory{"shirt", 0x2F6FB5, {}, 1, "both", Views{"side"}}); }},
        {"side-only earring from the front", kFront,
         [](PetSkin& s) { s.accessories.push_back(Accessory{"earring", 0xF2C14E, {}, 1.3, "both", Views{"side"}}); }},
        {"back-only earring from the front", kFront,
         [](PetSkin& s) { s.accessories.push_back(Accessory{"earring", 0xF2C14E, {}, 1, "right", Views{"back"}}); }},
        {"back-only bow tie from the side", kSide,
         [](PetSkin& s) { s.accessories.push_back(Accessory{"bowtie", 0xF2C14E, {}, 1, "both", Views{"back"}}); }},
        {"paws the colour of the coat", kSide, [](PetSkin& s) { s.paws = s.coat; }},
        {"chest bib from behind", kBack, [](PetSkin& s) { s.chest = 0xFFFFFF; }},
        {"bow tie without views from behind", kBack,
         [](PetSkin& s) { s.accessories.push_back(Accessory{"bowtie", 0xF2C14E, {}, 1, "both", std::nullopt}); }},
    };
    for (const Case& c : cases) {
        const PetSkin before = plainCat();
        // Both skins are made anew for each case, so additions never pile up from one case to the
        // next.
        PetSkin after = before;
        c.add(after);
        EXPECT_TRUE(render(before, c.pose) == render(after, c.pose)) << c.what;
    }
    // A side-only shirt limits its own patches to the side view, even while the pet turns.
    PetSkin shirted = plainCat();
    shirted.accessories.push_back(Accessory{"shirt", 0x2F6FB5, {}, 1, "both", Views{"side"}});
    PetSkin patched = shirted;
    // The shirt is in both pictures, so only the patch can make them differ. In kSide the patch's
    // own front view already keeps it out; the pose at turn -0.5, between front and side, is the
    // one that puts the shirt's limit to the test.
    patched.patches.push_back(blob("shirt", 0xFFFFFF, Views{"front"}));
    for (const Pose& pose : {kSide, Pose{.onPaws = 1, .turn = -0.5}})
        EXPECT_TRUE(render(shirted, pose) == render(patched, pose));
}

// The counterpart of the test above, which would also pass if patches and accessories were never
// painted at all.
TEST(SkinRender, WhatIsInViewShows) {
    PetSkin skin = plainCat();
    PetSkin patched = skin;
    patched.bodyPaint.push_back(blob("body", 0x3A2A22, Views{"front"}));
    EXPECT_FALSE(render(skin, kFront) == render(patched, kFront));
    PetSkin earring = skin;
    earring.accessories.push_back(Accessory{"earring", 0xF2C14E, {}, 1, "both", Views{"front"}});
    EXPECT_FALSE(render(skin, kFront) == render(earring, kFront));
}

TEST(SkinRender, DogFacingTheViewerHasNoTail) {
    PetSkin curl = plainDog();
    PetSkin longTail = curl, shortTail = curl;
    longTail.tailStyle = "long";
    shortTail.tailStyle = "short";
    const auto picture = render(curl, kFront);
    EXPECT_TRUE(picture == render(longTail, kFront));
    EXPECT_TRUE(picture == render(shortTail, kFront));
    // Seen from the side the style does change the picture, so the equalities above come from the
    // view and not from a tail style that is ignored.
    EXPECT_FALSE(render(longTail, kSide) == render(shortTail, kSide));
}

// Swapping the two entries must not change a byte: the position in the accessories list does not
// decide which neck piece lies on top.
TEST(SkinRender, NeckPiecesKeepTheirOrder) {
    const Accessory collar{"collar", 0xC8323C, 0xF2C14E, 1, "both", std::nullopt};
    const Accessory bow{"bowtie", 0x2F6FB5, std::nullopt, 1, "both", std::nullopt};
    PetSkin collarFirst = plainCat(), bowFirst = plainCat();
    collarFirst.accessories = {collar, bow};
    bowFirst.accessories = {bow, collar};
    for (const Pose& pose : {kFront, kSide}) EXPECT_TRUE(render(collarFirst, pose) == render(bowFirst, pose));
}

TEST(SkinRender, SameSkinAndPoseGiveTheSameBytes) {
    PetSkin skin = plainCat();
    skin.bodyPaint.push_back(blob("body", 0x3A2A22, Views{"front", "side"}));
    skin.patches.push_back(blob("head", 0xFFFFFF));
    skin.accessories.push_back(Accessory{"shirt", 0x2F6FB5, {}, 1, "both", std::nullopt});
    // Halfway between front and side, so that views are blended rather than one being drawn alone.
    const Pose turning{.onPaws = 1, .turn = -0.5};
    EXPECT_TRUE(render(skin, turning) == render(skin, turning));
    // Drawn again into the same bitmap, whose layer buffers and clips are reused, after another
    // picture has been drawn and cleared away.
    Raster raster(320, 320, 1.6);
    // Each call makes a new Art, so only the raster carries anything over. The pixels are copied
    // because the next call clears the same bitmap.
    const auto again = [&](const Pose& pose) {
        raster.clear();
        Art(raster.g, PetKind::blackCat, &skin).pet(pose);
        const std::uint8_t* p = raster.g.pixels();
        return std::vector<std::uint8_t>(p, p + 320 * 320 * 4);
    };
    // A whirl of 2.2 is about 126 degrees, between the side and the back.
    const Pose halfBack{.turn = -0.6, .whirl = 2.2, .whirlWeight = 1};
    // The result is dropped on purpose: this call only leaves used buffers behind. The next line
    // then draws turning after halfBack, and the last one halfBack after turning, each compared
    // with a fresh raster.
    again(halfBack);
    EXPECT_TRUE(again(turning) == render(skin, turning));
    EXPECT_TRUE(again(halfBack) == render(skin, halfBack));
}
