// The body and back paint layers derived from a file's body patches.
#include "model/pet_skin.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

using Patch = PetSkin::Patch;
using Views = std::optional<std::vector<std::string>>;

constexpr int coat = 0x333333, paws = 0xFFFFFF, chest = 0xEEDDCC, stripe = 0x884422;

// The corners start at (x0, y0) and go along the y0 edge first. Expected point lists further down
// are written in the same order.
Patch rect(double x0, double y0, double x1, double y1, int color, Views views = std::nullopt,
           std::string zone = "body") {
    return Patch{std::move(zone), color, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::move(views)};
}

Views only(const char* view) { return std::vector<std::string>{view}; }

TEST(BodyLayers, KeepsOnlyBodyPatches) {
    const std::vector<Patch> patches{rect(0, 0, 50, 50, 1, std::nullopt, "head"),
                                     rect(0, 0, 50, 50, 2, std::nullopt, "dorsal")};
    EXPECT_TRUE(PetSkin::bodyLayers(patches, coat, chest, paws).empty());
    std::vector<Patch> body;
    // The body list is empty here, so the dorsal patch can only come from the first argument, the
    // file's own patches. The second argument is the list planBack edits in place.
    const PetSkin::BackPattern back = PetSkin::planBack(patches, body);
    EXPECT_TRUE(back.portrait.empty());
    EXPECT_TRUE(back.rear.empty());
    ASSERT_EQ(back.surface.size(), 1u) << "the file's dorsal patches still go to the back surface";
    EXPECT_EQ(back.surface[0], patches[1]);
}

TEST(BodyLayers, DropsOnlyMirroredSockPairs) {
    // Mirrored about x = 50, the left sock's 10...25 becomes 75...90, exactly the right one. Both
    // have the paws colour, which is the other condition for dropping them.
    const Patch left = rect(10, 80, 25, 100, paws), right = rect(75, 80, 90, 100, paws);
    EXPECT_TRUE(PetSkin::bodyLayers({left, right}, coat, std::nullopt, paws).empty());
    EXPECT_EQ(PetSkin::bodyLayers({left}, coat, std::nullopt, paws), std::vector<Patch>{left}) << "a lone sock";
    EXPECT_EQ(PetSkin::bodyLayers({left, right}, coat, std::nullopt, std::nullopt), (std::vector<Patch>{left, right}))
        << "without a paws colour";
    EXPECT_EQ(PetSkin::bodyLayers({left, right}, paws, std::nullopt, paws), (std::vector<Patch>{left, right}))
        << "paws the same as the coat";
    // The mirror image of the left sock ends at 90, this one at 96. The other edge still matches
    // at 75, so a single edge that is 6 off is enough to keep both patches.
    const Patch shifted = rect(75, 80, 96, 100, paws);
    EXPECT_EQ(PetSkin::bodyLayers({left, shifted}, coat, std::nullopt, paws), (std::vector<Patch>{left, shifted}))
        << "edges more than 4 apart do not mirror";
}

TEST(BodyLayers, ChestStripeBibAndOthers) {
    // All three are centred on x = 50 and have the chest colour; only their proportions differ.
    // The stripe is 10 wide and 90 high, the bib 40 by 40, and the last one 40 wide and 60 high.
    const Patch stripeP = rect(45, 5, 55, 95, chest), bib = rect(30, 50, 70, 90, chest),
                tall = rect(30, 30, 70, 90, chest);
    const std::vector<Patch> out = PetSkin::bodyLayers({stripeP, bib, tall}, coat, chest, std::nullopt);
    ASSERT_EQ(out.size(), 2u) << "the centre stripe is dropped";
    Patch expectedBib = bib;
    // A recognised bib stays in the layer but is limited to these views, so it no longer counts as
    // a patch without views.
    expectedBib.views = std::vector<std::string>{"front", "side"};
    EXPECT_EQ(out[0], expectedBib);
    EXPECT_EQ(out[1], tall) << "too tall for a bib: unchanged, views still absent";
    EXPECT_EQ(PetSkin::bodyLayers({stripeP}, coat, std::nullopt, std::nullopt), std::vector<Patch>{stripeP})
        << "no chest colour, nothing recognised";
}

// The shapes are the stripe and the sock pair that the tests above see dropped. Views given in the
// file switch that recognition off.
TEST(BodyLayers, PatchesWithViewsAreNeverTouched) {
    const std::vector<Patch> patches{rect(45, 5, 55, 95, chest, only("front")),
                                     rect(10, 80, 25, 100, paws, only("side")),
                                     rect(75, 80, 90, 100, paws, only("side"))};
    EXPECT_EQ(PetSkin::bodyLayers(patches, coat, chest, paws), patches);
}

TEST(PlanBack, SidePatchWithBackPartnerMovesToTheBack) {
    const Patch side = rect(20, 0, 100, 40, stripe, only("side"));
    const Patch rearP = rect(10, 5, 90, 30, stripe, only("back"));
    const Patch other = rect(0, 60, 30, 90, 0x123456);
    const std::vector<Patch> patches{side, other, rearP};
    // The order matters: bodyLayers makes the list first, then planBack takes out of it what
    // belongs on the back. Here bodyLayers changes nothing, as neither a chest nor a paws colour
    // is given.
    std::vector<Patch> body = PetSkin::bodyLayers(patches, coat, std::nullopt, std::nullopt);
    const PetSkin::BackPattern back = PetSkin::planBack(patches, body);
    EXPECT_EQ(body, std::vector<Patch>{other});
    EXPECT_EQ(back.rear, std::vector<Patch>{rearP});
    ASSERT_EQ(back.surface.size(), 1u);
    EXPECT_EQ(back.surface[0].zone, "body");
    EXPECT_FALSE(back.surface[0].views);
    // The moved patch is widened to the full width, its x range 20...100 becoming 0...100, while y
    // stays 0...40. Its views are cleared as well, and the partner goes to the rear list as it is.
    EXPECT_EQ(back.surface[0].points, (std::vector<Point>{{0, 0}, {100, 0}, {100, 40}, {0, 40}}));
    EXPECT_TRUE(back.portrait.empty());

    std::vector<Patch> unpaired{side};
    EXPECT_EQ(PetSkin::planBack(unpaired, unpaired), PetSkin::BackPattern{}) << "no partner, nothing moves";
    EXPECT_EQ(unpaired.size(), 1u);
}

TEST(PlanBack, BandAlongTheSpine) {
    const Patch band = rect(0, 0, 100, 30, stripe);
    std::vector<Patch> body{band};
    // One vector serves both as the file's patches and as the body being emptied, so planBack must
    // not depend on the first argument staying as it was while it removes patches from the second.
    const PetSkin::BackPattern back = PetSkin::planBack(body, body);
    EXPECT_TRUE(body.empty());
    // The band is used twice: as a dorsal patch with the same points on the surface, and unchanged
    // in the portrait.
    EXPECT_EQ(back.surface, std::vector<Patch>{rect(0, 0, 100, 30, stripe, std::nullopt, "dorsal")});
    EXPECT_EQ(back.portrait, std::vector<Patch>{band});

    const Patch lowered = rect(0, 1, 100, 30, stripe);
    std::vector<Patch> kept{lowered};
    EXPECT_EQ(PetSkin::planBack(kept, kept), PetSkin::BackPattern{}) << "minY must be exactly 0";
    EXPECT_EQ(kept, std::vector<Patch>{lowered});
}

// A back-view stripe at height y with its two edge flanks of the given width.
std::vector<Patch> stripeGroup(double y, double flankWidth = 30, double stripeMid = 50) {
    // For y = 30 this gives a back stripe over x 25...75 and y 30...40, with flanks at x 0...30
    // and 70...100 and y 28...42. The stripe comes first, then the left and right flank; the tests
    // index the list by that order.
    return {rect(stripeMid - 25, y, stripeMid + 25, y + 10, stripe, only("back")),
            rect(0, y - 2, flankWidth, y + 12, stripe), rect(100 - flankWidth, y - 2, 100, y + 12, stripe)};
}

TEST(PlanBack, TwoStripeGroupsBecomeDorsalPatches) {
    std::vector<Patch> one = stripeGroup(50);
    const std::vector<Patch> oneCopy = one;
    EXPECT_EQ(PetSkin::planBack(oneCopy, one), PetSkin::BackPattern{}) << "a single stripe stays on the body";
    EXPECT_EQ(one, oneCopy);

    std::vector<Patch> two = stripeGroup(30);
    const std::vector<Patch> lower = stripeGroup(60);
    two.insert(two.end(), lower.begin(), lower.end());
    const std::vector<Patch> file = two;
    const PetSkin::BackPattern back = PetSkin::planBack(file, two);
    EXPECT_TRUE(two.empty()) << "all six patches leave the body";
    // Only the flanks go to the portrait. The stripes at indices 0 and 3 return as the dorsal
    // patches checked below.
    EXPECT_EQ(back.portrait, (std::vector<Patch>{file[1], file[2], file[4], file[5]}));
    ASSERT_EQ(back.surface.size(), 2u);
    // Stripe at y 30...40: c = 35 + 6 = 41, r = max(10 * 0.84, 5) = 8.4, W = 30 * 1.84 = 55.2.
    const double c = 41, r = 10 * 0.84, w = 30 * 1.84;
    // The stripe's height on the body becomes a position along the back. With the numbers above,
    // the points are (32.6, 0), (49.4, 0), (46.46, 30.36), (38, 55.2) and (32.6, 29.808).
    EXPECT_EQ(back.surface[0],
              (Patch{"dorsal", stripe, {{c - r, 0}, {c + r, 0}, {c + 0.65 * r, 0.55 * w}, {c - 3, w}, {c - r, 0.54 * w}},
                     std::nullopt}));
    // The lower stripe covers y 60...70, so its centre is 65 + 6 = 71. The depth w is the same
    // because the flanks are equally wide.
    EXPECT_EQ(back.surface[1].points[3], (Point{71 - 3, w}));
}

TEST(PlanBack, StripeThresholdsAreStrict) {
    // Each case puts one value on its limit and leaves the other at its default, so only that
    // limit can be the cause. Two groups are needed, as a single stripe would stay on the body
    // anyway.
    for (const auto& [flank, mid, why] : {std::tuple{36.0, 50.0, "a flank of width exactly 36"},
                                          std::tuple{30.0, 60.0, "a stripe exactly 10 off centre"}}) {
        SCOPED_TRACE(why);
        std::vector<Patch> body = stripeGroup(30, flank, mid);
        const std::vector<Patch> lower = stripeGroup(60, flank, mid);
        body.insert(body.end(), lower.begin(), lower.end());
        const std::vector<Patch> file = body;
        EXPECT_EQ(PetSkin::planBack(file, body), PetSkin::BackPattern{});
        EXPECT_EQ(body, file);
    }
}

}  // namespace
}  // namespace quillbox
