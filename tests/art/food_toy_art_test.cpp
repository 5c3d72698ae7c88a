// Pixel probes of the food and toy pictures in the 64-point box, drawn at 2 pixels per point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "pixels.h"

using namespace quillbox;
using quillbox::testing::alphaAt;
using quillbox::testing::pixelAt;
using Food = PetSkin::Playbook::Food;
using Roll = PetSkin::Playbook::Roll;

namespace {

constexpr double kScale = 2;

struct Extent {
    bool any = false;
    int minColumn = 1 << 20, maxColumn = -1, maxRow = -1;
};

Extent opaqueExtent(const Raster& raster, int threshold = 128) {
    Extent e;
    for (int row = 0; row < raster.height; ++row)
        for (int column = 0; column < raster.width; ++column)
            if (alphaAt(raster, column, row) >= threshold) {
                e.any = true;
                e.minColumn = std::min(e.minColumn, column);
                e.maxColumn = std::max(e.maxColumn, column);
                e.maxRow = std::max(e.maxRow, row);
            }
    return e;
}

template <class Draw>
Extent drawn(Draw&& draw) {
    Raster raster(128, 128, kScale);
    raster.clear();
    Art art(raster.g);
    draw(art);
    return opaqueExtent(raster, 1);
}

}  // namespace

TEST(FoodArt, ItemsStandCentredOnTheBowlLine) {
    for (const Food food : {Food::fish, Food::biscuit, Food::banana})
        for (const double remaining : {1.0, 0.5, 0.2}) {
            Raster raster(128, 128, kScale);
            raster.clear();
            Art art(raster.g);
            art.meal(food, 0, remaining);
            const Extent e = opaqueExtent(raster);
            ASSERT_TRUE(e.any);
            // The outline (3.6 wide) is centred on x 32 and rests on y 51.
            EXPECT_NEAR((e.minColumn + e.maxColumn + 1) / 2.0 / kScale, 32, 0.75) << static_cast<int>(food) << remaining;
            if (remaining > 0.34) {
                EXPECT_NEAR((e.maxRow + 1) / kScale, 51, 0.75) << static_cast<int>(food) << remaining;
            }
        }
}

TEST(FoodArt, BitesNarrowAndShrinkTheItem) {
    auto width = [](double remaining) {
        const Extent e = drawn([&](Art& art) { art.meal(Food::fish, 0, remaining); });
        return e.any ? e.maxColumn - e.minColumn : 0;
    };
    EXPECT_GT(width(1), width(0.5));
    EXPECT_GT(width(0.5), width(0.2));
    EXPECT_FALSE(drawn([](Art& art) { art.meal(Food::fish, 0, 0.001); }).any);
    EXPECT_TRUE(drawn([](Art& art) { art.meal(Food::kibble, 0, 0); }).any);  // the empty bowl
}

TEST(FoodArt, ServedFoodFacesThePet) {
    // The fish's head is at its left; served to a pet on the left of the food it is mirrored.
    auto extent = [](std::optional<double> foodX, double centerX) {
        return drawn([&](Art& art) { art.serve(Food::fish, Serving{.foodX = foodX, .centerX = centerX}); });
    };
    const Extent plain = extent(10, 20), mirrored = extent(30, 20);
    EXPECT_EQ(plain.minColumn, 128 - 1 - mirrored.maxColumn);
    EXPECT_EQ(extent(std::nullopt, -5).minColumn, mirrored.minColumn);  // no food out counts as x 0
}

TEST(FoodArt, BananaHandsOnlyForAPetFromAFileHoldingIt) {
    PetSkin monkey;
    monkey.name = "Kiki";
    monkey.species = PetSkin::Species::monkey;
    monkey.coat = 0x8A5A3C;
    monkey.paws = 0x00FF00;
    auto greenAt = [&](const Serving& serving, const PetSkin* skin, Point p) {
        Raster raster(128, 128, kScale);
        raster.clear();
        Art art(raster.g, PetKind::blackCat, skin);
        art.serve(Food::banana, serving);
        return pixelAt(raster, static_cast<int>(p.x * kScale), static_cast<int>(p.y * kScale)).g > 200;
    };
    const Serving lifted{.foodX = 0, .centerX = 10, .foodLeft = 1, .fruitLift = 1, .turn = -1};
    EXPECT_TRUE(greenAt(lifted, &monkey, {13, 44}));
    EXPECT_TRUE(greenAt(lifted, &monkey, {48, 46}));
    EXPECT_FALSE(greenAt(lifted, nullptr, {48, 46}));
    Serving facingRight = lifted;
    facingRight.turn = 1;
    EXPECT_TRUE(greenAt(facingRight, &monkey, {16, 46}));
    EXPECT_TRUE(greenAt(facingRight, &monkey, {51, 44}));
    Serving eaten = lifted;
    eaten.foodLeft = 0;
    EXPECT_FALSE(greenAt(eaten, &monkey, {48, 46}));
    Serving resting = lifted;
    resting.fruitLift = 0;
    EXPECT_FALSE(greenAt(resting, &monkey, {48, 46}));
}

TEST(ToyArt, BubbleFilmStaysInsideItsRim) {
    Raster raster(128, 128, kScale);
    raster.clear();
    Art art(raster.g);
    art.bubble(0);
    // Film 10 points below the centre, away from the highlights: about alpha 0.49 there.
    EXPECT_NEAR(alphaAt(raster, 64, 84), 126, 12);
    EXPECT_GT(alphaAt(raster, 64, 19), 200);  // the rim at radius 22.5
    EXPECT_EQ(alphaAt(raster, 114, 64), 0);   // nothing beyond radius 24.6
}

TEST(ToyArt, YarnTurnsOnlyTheBall) {
    // The loose strand's far end does not turn with the ball; the ball's picture does.
    auto picture = [](Roll roll, double angle) {
        Raster raster(128, 128, kScale);
        raster.clear();
        Art art(raster.g);
        art.rolling(roll, angle);
        const std::uint8_t* p = raster.g.pixels();
        return std::vector<std::uint8_t>(p, p + 128 * 128 * 4);
    };
    const double pi = std::numbers::pi;
    EXPECT_NE(picture(Roll::yarn, 0), picture(Roll::yarn, pi / 2));
    EXPECT_NE(picture(Roll::ball, 0), picture(Roll::ball, pi / 2));
    EXPECT_EQ(picture(Roll::chestnut, 2 * pi), picture(Roll::chestnut, 2 * pi));
    Raster raster(128, 128, kScale);
    raster.clear();
    Art art(raster.g);
    art.rolling(Roll::yarn, pi);  // w = 2.4 sin(pi) = 0: the strand ends at (29.7, 19) from the centre
    EXPECT_GT(alphaAt(raster, static_cast<int>((32 + 29) * kScale), static_cast<int>((32 + 19) * kScale)), 100);
}

// The toys' discs, rings and outlines are kept per drawing thread for the tolerance each
// density asks for: a picture drawn after pictures at other densities and of other shares of a
// food is the one a fresh thread draws, and a picture at another density is drawn anew.
TEST(ToyArt, KeptShapesFollowTheDensityAndGiveTheSamePixelsWhateverCameBefore) {
    const std::vector<std::function<void(const Art&)>> pictures = {
        [](const Art& art) { art.rolling(Roll::yarn, 0.7); },
        [](const Art& art) { art.rolling(Roll::ball, 2.1); },
        [](const Art& art) { art.bubble(0.4); },
        [](const Art& art) { art.meal(Food::fish, 0, 0.5); },
        [](const Art& art) {
            Serving serving{.foodX = 0, .centerX = 10, .foodLeft = 1, .fruitLift = 0.6, .turn = -1};
            art.serve(Food::banana, serving);
        },
    };
    auto draw = [&](double scale) {
        std::vector<std::vector<std::uint8_t>> out;
        PetSkin monkey;
        monkey.species = PetSkin::Species::monkey;
        monkey.coat = 0x8A5A3C;
        const int side = static_cast<int>(std::ceil(64 * scale));
        for (const auto& picture : pictures) {
            Raster raster(side, side, scale);
            raster.clear();
            picture(Art(raster.g, PetKind::blackCat, &monkey));
            const std::uint8_t* p = raster.g.pixels();
            out.emplace_back(p, p + static_cast<std::size_t>(side) * side * 4);
        }
        return out;
    };
    for (const double scale : {0.8, 1.6, 3.0}) {
        std::vector<std::vector<std::uint8_t>> fresh;
        std::thread([&] { fresh = draw(scale); }).join();
        // This thread has drawn the same pictures at the other densities, and other shares of the
        // fish at this one, since.
        for (const double other : {0.5, 1.0, 2.0}) draw(other);
        for (const double left : {0.3, 0.9}) {
            Raster raster(128, 128, scale);
            raster.clear();
            Art(raster.g).meal(Food::fish, 0, left);
        }
        const auto now = draw(scale);
        ASSERT_EQ(now.size(), fresh.size());
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], fresh[i]) << "picture " << i << " at " << scale;
    }
}
