// The fixed table of food and toy pictures the drawing is held to: every food at three stages of
// eating, the kibble bowl emptying, the banana held up in two hands, each rolling toy at rest
// and turned, the leaf and the bubble at two phases. Each is one 64-point box drawn as the
// desktop paints the bowl on an ordinary screen (one pixel a point), side by side in one row.
// Shared by the reference test and the tool that rewrites the references.
#pragma once

#include <QImage>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/food_art.h"
#include "art/raster.h"
#include "art/reference_table.h"

namespace quillbox::testing {

struct FoodToyPicture {
    std::string name;
    std::function<void(const Art&)> draw;
};

constexpr int foodToyCell = 64;

inline std::vector<FoodToyPicture> foodToyPictures() {
    using Food = PetSkin::Playbook::Food;
    using Roll = PetSkin::Playbook::Roll;
    std::vector<FoodToyPicture> pictures;
    const std::pair<Food, const char*> foods[] = {
        {Food::fish, "fish"}, {Food::banana, "banana"}, {Food::biscuit, "biscuit"}, {Food::kibble, "kibble"}};
    for (const auto& [food, name] : foods)
        for (const double left : {1.0, 0.5, 0.2})
            pictures.push_back({std::string(name) + " " + std::to_string(left),
                                [food, left](const Art& art) { art.meal(food, 0, left); }});
    pictures.push_back({"kibble 0", [](const Art& art) { art.meal(Food::kibble, 0, 0); }});
    pictures.push_back({"banana held", [](const Art& art) {
                            Serving serving;
                            serving.foodX = 300;
                            serving.centerX = 200;
                            serving.foodLeft = 0.7;
                            serving.fruitLift = 0.8;
                            serving.turn = -1;
                            art.serve(Food::banana, serving);
                        }});
    const std::pair<Roll, const char*> rolls[] = {{Roll::yarn, "yarn"}, {Roll::ball, "ball"}, {Roll::chestnut, "chestnut"}};
    for (const auto& [roll, name] : rolls)
        for (const double angle : {0.0, 1.1})
            pictures.push_back({std::string(name) + " " + std::to_string(angle),
                                [roll, angle](const Art& art) { art.rolling(roll, angle); }});
    for (const double phase : {0.0, 0.9}) pictures.push_back({"leaf", [phase](const Art& art) { art.leaf(phase); }});
    for (const double phase : {0.0, 1.3})
        pictures.push_back({"bubble", [phase](const Art& art) { art.bubble(phase); }});
    return pictures;
}

// The row of pictures, each drawn on its own cleared bitmap as the desktop draws a frame; the
// hands take the colours of the example monkey's paws.
inline QImage foodToySheet() {
    const std::vector<FoodToyPicture> pictures = foodToyPictures();
    const PetSkin skin = readPetFile("examples/monkey.quillbox");
    QImage sheet(foodToyCell * static_cast<int>(pictures.size()), foodToyCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(0);
    Raster raster(foodToyCell, foodToyCell, 1);
    const Art art(raster.g, PetKind::blackCat, &skin);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        raster.clear();
        pictures[i].draw(art);
        const QImage& cell = raster.g.image();
        for (int y = 0; y < foodToyCell; ++y)
            std::memcpy(sheet.scanLine(y) + i * foodToyCell * 4, cell.constScanLine(y), foodToyCell * 4);
    }
    return sheet;
}

inline std::string foodToyReferencePath() {
    return std::string(QUILLBOX_SOURCE_DIR) + "/tests/art/references/food_and_toys.png";
}

}  // namespace quillbox::testing
