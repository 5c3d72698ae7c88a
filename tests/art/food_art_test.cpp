#include "art/food_art.h"

#include <gtest/gtest.h>

using namespace quillbox;
using Food = PetSkin::Playbook::Food;

TEST(FoodPiece, WholeItemIsTheUncutOutline) {
    for (const Food food : {Food::fish, Food::banana, Food::biscuit}) {
        EXPECT_EQ(foodPiece(food, 1).dump(), foodOutline(food).dump());
        EXPECT_EQ(foodPiece(food, 7).dump(), foodOutline(food).dump());
    }
    // The fish's tight box: the curves, not their control points (its belly reaches 14.8, not 19).
    const Rect fish = foodOutline(Food::fish).bounds();
    EXPECT_NEAR(fish.minX(), -25, 0.05);
    EXPECT_LT(fish.maxX(), 25);  // the tail's control points at x 26 are not reached
    EXPECT_NEAR(fish.maxY(), 14.8, 0.1);
}

TEST(FoodPiece, BitesEatFromTheRight) {
    struct Case {
        double remaining, edge;  // the scalloped edge lies within 9 points left of edge
    };
    const Case cases[] = {{0.9, 32 - 17 * 0.3}, {0.5, 6.5}, {0.2, -8.8}, {0.0011, 32 - 17 * 3 * 0.9989}};
    for (const Food food : {Food::fish, Food::banana, Food::biscuit}) {
        const Rect whole = foodOutline(food).bounds();
        double previous = whole.maxX();
        for (const Case& c : cases) {
            const Path piece = foodPiece(food, c.remaining);
            if (piece.isEmpty()) continue;  // a bone's thin end can be eaten away first
            const Rect r = piece.bounds();
            EXPECT_LE(r.maxX(), c.edge + 1e-6) << static_cast<int>(food) << " " << c.remaining;
            EXPECT_LE(r.maxX(), previous + 1e-6);
            EXPECT_NEAR(r.minX(), whole.minX(), 0.5) << static_cast<int>(food) << " " << c.remaining;
            previous = r.maxX();
        }
    }
    // Half a fish is still the head end, cut near x = 6.5 minus at most one bite depth.
    const Rect half = foodPiece(Food::fish, 0.5).bounds();
    EXPECT_GT(half.maxX(), 6.5 - 9 - 1e-6);
}

TEST(FoodPiece, TiesGoToTheLeftmostPieceWhateverTheOrder) {
    const Path left = Path::rect(Rect(-20, 0, 10, 4));
    const Path right = Path::rect(Rect(5, -3, 10, 9));   // as wide, further right
    const Path lower = Path::rect(Rect(-20, 8, 10, 2));  // as wide and as far left, lower
    const Path wide = Path::rect(Rect(30, 0, 10.5, 1));
    for (const std::vector<Path>& pieces :
         {std::vector<Path>{left, right, lower}, std::vector<Path>{right, lower, left}, std::vector<Path>{lower, left}})
        EXPECT_EQ(widestPiece(pieces).dump(), left.dump());
    EXPECT_EQ(widestPiece({left, wide, right}).dump(), wide.dump()) << "width first";
    EXPECT_TRUE(widestPiece({}).isEmpty());
}
