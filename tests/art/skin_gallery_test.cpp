// Writes picture sheets for a person to judge the pet-file art: every pet in examples/ and in
// the art fixtures in several views and poses, and a sheet of all food and toys. The PNGs go
// to <build>/gallery/. The checks here only guard that something was drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "rig/pose.h"

using namespace quillbox;
namespace fs = std::filesystem;

namespace {

// Draws two contact sheets and saves them as PNGs. The first test decodes each pet file and gives
// it a row, with one column per pose; the second fills a fixed grid with food and toys. Both paint
// a whole sheet on one canvas, moving the origin to a cell and restoring it afterwards, and fail
// if the picture cannot be written.
PetSkin readSkin(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return PetSkin::decode(bytes.str());
}

std::vector<fs::path> petFiles() {
    std::vector<fs::path> files;
    for (const char* dir : {"examples", "tests/art/fixtures"})
        for (const auto& entry : fs::directory_iterator(fs::path(QUILLBOX_SOURCE_DIR) / dir))
            if (entry.path().extension() == ".quillbox") files.push_back(entry.path());
    // Directory iteration has no promised order; sorting the full paths keeps each pet in the same
    // row from run to run, examples before fixtures.
    std::sort(files.begin(), files.end());
    return files;
}

struct Cell {
    const char* label;
    Pose pose;
};

// The order here is the column order. Designated initializers must follow the order in which Pose
// declares its fields.
std::vector<Cell> cells() {
    const double pi = std::numbers::pi;
    return {
        {"front", Pose{.turn = 0}},
        {"front standing", Pose{.onPaws = 1, .turn = 0}},
        {"three-quarter", Pose{.onPaws = 1, .turn = -0.5}},
        {"side walking", Pose{.t = 0.4, .stride = 1.1, .walk = 1, .turn = -1}},
        {"side right", Pose{.t = 0.9, .stride = 2.6, .walk = 1, .turn = 1}},
        {"back (whirl)", Pose{.turn = -0.2, .whirl = pi, .whirlWeight = 1}},
        {"half back", Pose{.turn = -0.6, .whirl = 2.2, .whirlWeight = 1}},
        {"climbing", Pose{.turn = -1, .wall = 1}},
        {"seated", Pose{.seated = 1, .tailSettle = 1, .turn = -0.3}},
        {"hello", Pose{.hello = 1, .turn = 0.2}},
        {"lying", Pose{.turn = -1, .lie = 1}},
        {"asleep", Pose{.t = 1.2, .closed = 1, .nap = 1, .turn = 1, .tight = 0, .curlUp = 1}},
    };
}

// Pixels per point: a 200-point cell comes out 240 pixels wide.
constexpr double kScale = 1.2;

}  // namespace

TEST(SkinGallery, PetsInViewsAndPoses) {
    const fs::path out = fs::path(QUILLBOX_BINARY_DIR) / "gallery";
    fs::create_directories(out);
    const std::vector<Cell> row = cells();
    const std::vector<fs::path> files = petFiles();
    // The file count sets the sheet's height, so an empty list stops here, before a bitmap with no
    // rows is made.
    ASSERT_FALSE(files.empty());
    const int columns = static_cast<int>(row.size());
    // The bitmap size is in pixels, hence the factor; all drawing below is in points.
    Raster sheet(static_cast<int>(columns * 200 * kScale), static_cast<int>(files.size() * 200 * kScale), kScale);
    sheet.clear();
    sheet.g.setFillColor(color(0xE9E4D8));
    sheet.g.fillPath(Path::rect(Rect(0, 0, columns * 200, files.size() * 200.0)));
    for (std::size_t r = 0; r < files.size(); ++r) {
        // Art is given a pointer to this skin, so the skin has to outlive every Art made in the
        // row.
        const PetSkin skin = readSkin(files[r]);
        for (int c = 0; c < columns; ++c) {
            // Undoes the translation when the cell is done; without it the offsets would add up
            // and later cells would drift off the sheet.
            CanvasSave saved(sheet.g);
            sheet.g.translate(c * 200.0, r * 200.0);
            Art art(sheet.g, PetKind::blackCat, &skin);
            art.pet(row[static_cast<std::size_t>(c)].pose);
        }
    }
    ASSERT_TRUE(sheet.g.writePng((out / "pets.png").string()));
}

TEST(SkinGallery, FoodAndToys) {
    using Food = PetSkin::Playbook::Food;
    using Roll = PetSkin::Playbook::Roll;
    const fs::path out = fs::path(QUILLBOX_BINARY_DIR) / "gallery";
    fs::create_directories(out);
    // The grid is filled exactly: four rows of food, one of rolling toys, one of everything else.
    // At 3 pixels a point, a 64-point cell is 192 pixels.
    constexpr int columns = 6, rows = 6;
    Raster sheet(columns * 64 * 3, rows * 64 * 3, 3);
    sheet.clear();
    sheet.g.setFillColor(color(0xE9E4D8));
    sheet.g.fillPath(Path::rect(Rect(0, 0, columns * 64, rows * 64)));
    PetSkin monkey;
    monkey.name = "Kiki";
    monkey.species = PetSkin::Species::monkey;
    monkey.coat = 0x8A5A3C;
    monkey.paws = 0xE9C9A0;
    Art art(sheet.g);
    Art monkeyArt(sheet.g, PetKind::blackCat, &monkey);
    // Runs draw at once, inside the saved state, so the callers' lambdas can safely capture loop
    // variables by reference.
    auto at = [&](int c, int r, auto&& draw) {
        CanvasSave saved(sheet.g);
        sheet.g.translate(c * 64.0, r * 64.0);
        draw();
    };
    // One amount per column, from whole down to almost nothing, so its length must match columns.
    const double remaining[] = {1, 0.8, 0.5, 0.3, 0.12, 0.0011};
    const Food foods[] = {Food::fish, Food::biscuit, Food::banana, Food::kibble};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < columns; ++c) at(c, r, [&] { art.meal(foods[r], 0, remaining[c]); });
    const double pi = std::numbers::pi;
    const Roll rolls[] = {Roll::yarn, Roll::ball, Roll::chestnut};
    // Each toy takes two neighbouring columns, at rest and a quarter turn on: the ball, i = 1,
    // lands in columns 2 and 3.
    for (int i = 0; i < 3; ++i) {
        at(i * 2, 4, [&] { art.rolling(rolls[i], 0); });
        at(i * 2 + 1, 4, [&] { art.rolling(rolls[i], pi / 2); });
    }
    at(0, 5, [&] { art.leaf(0); });
    at(1, 5, [&] { art.leaf(pi / 2); });
    at(2, 5, [&] { art.bubble(0); });
    at(3, 5, [&] { art.bubble(1.1); });
    // The held banana is drawn through the monkey's Art, once on each side of the centre with the
    // turn reversed, and with less fruit left the second time.
    at(4, 5, [&] { monkeyArt.serve(Food::banana, {.foodX = 10, .centerX = 0, .foodLeft = 1, .t = 0, .fruitLift = 1, .turn = -1}); });
    at(5, 5, [&] { monkeyArt.serve(Food::banana, {.foodX = -10, .centerX = 0, .foodLeft = 0.4, .t = 0, .fruitLift = 0.7, .turn = 1}); });
    ASSERT_TRUE(sheet.g.writePng((out / "food_and_toys.png").string()));
}
