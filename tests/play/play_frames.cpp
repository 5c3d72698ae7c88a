// Writes play_frames.png into the build folder: one row per play (each toy, with the built-in
// cat and dog and the example monkey, and a solo play), eight frames across each, the pet
// drawn in the pose the play gives it over the toy layer, for a person to judge.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "play/toy_play.h"
#include "play_fixture.h"

using namespace quillbox;

namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;

// Any std::exception from decoding becomes an empty result, so the monkey rows then run without a
// skin and are drawn as the blackCat they name.
std::optional<PetSkin> exampleSkin(const std::string& name) {
    std::ifstream in(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + name + ".quillbox", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    try {
        return PetSkin::decode(bytes.str());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An empty skin means the built-in pet of petKind. With solo set, kind is not read, because
// ToyPlay::solo gets only the pet and the book.
struct Row {
    const char* name;
    Prop kind;
    PetSkin::Playbook book;
    PetKind petKind;
    std::optional<PetSkin> skin;
    bool solo = false;
};

// Pet and toy are copied together because both change on every tick, and a pose can only be worked
// out from the two as they stood in the same frame.
struct Shot {
    Pet pet;
    ToyPlay toy;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : std::string(QUILLBOX_BINARY_DIR) + "/play_frames.png";
    const std::optional<PetSkin> monkey = exampleSkin("monkey");
    const auto book = [](Roll r, Air a, Pace p) { return testing::book(r, a, p); };
    std::vector<Row> rows = {
        {"yarn cat", Prop::roll, book(Roll::yarn, Air::bubbles, Pace::playful), PetKind::blackCat, std::nullopt},
        {"ball dog", Prop::roll, book(Roll::ball, Air::bubbles, Pace::playful), PetKind::whiteDog, std::nullopt},
        {"chestnut monkey", Prop::roll, book(Roll::chestnut, Air::leaf, Pace::gentle), PetKind::blackCat, monkey},
        {"bubbles cat", Prop::air, book(Roll::yarn, Air::bubbles, Pace::playful), PetKind::blackCat, std::nullopt},
        {"bubbles dog", Prop::air, book(Roll::ball, Air::bubbles, Pace::gentle), PetKind::whiteDog, std::nullopt},
        {"leaf monkey", Prop::air, book(Roll::chestnut, Air::leaf, Pace::gentle), PetKind::blackCat, monkey},
        {"leaf cat", Prop::air, book(Roll::yarn, Air::leaf, Pace::playful), PetKind::blackCat, std::nullopt},
        {"solo yarn cat", Prop::roll, book(Roll::yarn, Air::bubbles, Pace::playful), PetKind::blackCat, std::nullopt,
         true},
    };

    constexpr int columns = 8;
    constexpr double cellW = ToyPlay::extent.x, cellH = ToyPlay::extent.y, scale = 0.5;
    // Only the raster's size is in pixels. The scale handed to it lets all drawing below use the
    // layer's own units, so cell c starts at c * cellW whatever the scale.
    Raster raster(static_cast<int>(columns * cellW * scale), static_cast<int>(rows.size() * cellH * scale), scale);
    Canvas& g = raster.g;
    g.setFillColor(color(0xC9D3D9));
    g.fillPath(Path::rect(Rect(0, 0, columns * cellW, rows.size() * cellH)));

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Points into rows, which must not grow or be reordered while the loop runs. Null stands
        // for the built-in pet.
        const PetSkin* skin = row.skin ? &*row.skin : nullptr;
        const PetShow::Model model = PetShow::modelFor(row.petKind, row.skin);
        Pet pet = testing::stagePet(row.solo ? 500 : 93);
        std::optional<ToyPlay> toy;
        if (row.solo) {
            toy = ToyPlay::solo(pet, row.book);
        } else {
            toy = testing::startPlay(pet, row.kind, row.book);
        }
        // A solo play can be refused when the pet lacks room or is busy. The picture is written
        // only after the last row, so one refusal leaves no new file.
        if (!toy) {
            std::fprintf(stderr, "%s: no play\n", row.name);
            return 1;
        }
        std::vector<Shot> shots;
        // The pet moves first, then the toy reacts to its new place. The tick that finishes the
        // play is not kept, and the cap of 1500 shots ends a play that would run on.
        while (!toy->finished && shots.size() < 1500) {
            pet.tick(testing::kFrame, Point{0, 0}, false);
            toy->tick(testing::kFrame, pet, model, skin, std::nullopt);
            if (!toy->finished) shots.push_back({pet, *toy});
        }
        for (int c = 0; c < columns; ++c) {
            // Takes the middle of each eighth of the play, which avoids the faded ends. With 601
            // shots, column 0 shows shot 600 * 1 / 16 = 37 and column 7 shot 600 * 15 / 16 = 562.
            // Multiplying before dividing keeps the integer steps even.
            const Shot& shot = shots[(shots.size() - 1) * (2 * c + 1) / (2 * columns)];
            const double x = c * cellW;
            const double y = static_cast<double>(r) * cellH;
            // Clip and translation are set from absolute cell positions, so they have to be undone
            // after each cell or the offsets would add up. The guard does that at the end of the
            // loop body.
            CanvasSave saved(g);
            g.clip(Rect(x, y, cellW, cellH));
            g.translate(x, y);
            if ((c + r) % 2) {
                g.setFillColor(color(0xBDC8CF));
                g.fillPath(Path::rect(Rect(0, 0, cellW, cellH)));
            }
            g.setStrokeColor(color(0x8899A6));
            g.setLineWidth(1);
            g.strokePath(Line(0, 268).l(cellW, 268).path);
            const Art art(g, row.petKind, skin);
            const Rect layer = shot.toy.rect(shot.pet);
            const double s = shot.pet.scale;
            const PetShow::Frame shown = shot.toy.presentation(shot.pet, model);
            // Puts x 100 of the pet's drawing at the pet's centre within the layer and y 184 on
            // the floor line at 268. The rise comes in screen points, so it is divided by the
            // pet's scale: 40 points at 0.8 lift the drawing 50 units, to a top of 34.
            art.local((shot.pet.center.x - layer.minX()) / s - 100, 268 - 184 - shown.rise / s,
                      [&] { art.pet(shown.pose, false); });
            // Drawn after the pet, so the toy covers it where the two overlap.
            shot.toy.draw(art);
        }
        std::printf("%-16s frames %4zu  pet hits %d\n", row.name, shots.size(), toy->petHits);
    }
    if (!raster.g.writePng(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}
