// Writes art_gallery.png into the build folder: the black cat (odd rows) and the white dog
// (even rows) in a dozen poses, for a person to judge; and art_forward_roll.png, a strip of
// the forward roll in twelve frames.
#include <cstdio>
#include <string>

#include "art/art.h"
#include "art/forward_roll.h"
#include "art/gallery_poses.h"
#include "art/raster.h"

using namespace quillbox;

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : std::string(QUILLBOX_BINARY_DIR) + "/art_gallery.png";
    const auto poses = testing::galleryPoses();
    constexpr int columns = 6;
    constexpr double cell = 200, scale = 1;
    const int rows = static_cast<int>((poses.size() + columns - 1) / columns) * 2;
    Raster raster(static_cast<int>(columns * cell * scale), static_cast<int>(rows * cell * scale), scale);
    Canvas& g = raster.g;
    // A pale backdrop, so that the cat's paper rim and the dog's white coat read.
    g.setFillColor(color(0xB8C4CC));
    g.fillPath(Path::rect(Rect(0, 0, columns * cell, rows * cell)));
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const double x = static_cast<double>(i % columns) * cell;
        const double y = static_cast<double>(i / columns) * 2 * cell;
        for (int k = 0; k < 2; ++k) {
            CanvasSave saved(g);
            g.translate(x, y + k * cell);
            g.setStrokeColor(color(0x8899A6));
            g.setLineWidth(0.5);
            g.strokePath(Line(0, 184).l(cell, 184).path);
            const Art art(g, k == 0 ? PetKind::blackCat : PetKind::whiteDog);
            art.pet(poses[i].pose);
        }
    }
    if (!raster.g.writePng(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());

    // The roll, each frame held in its cell by undoing the travel.
    const std::string strip = out.substr(0, out.rfind('/') + 1) + "art_forward_roll.png";
    constexpr int frames = 12;
    Raster roll(static_cast<int>(6 * cell), static_cast<int>(2 * cell), 1);
    roll.g.setFillColor(color(0xB8C4CC));
    roll.g.fillPath(Path::rect(Rect(0, 0, 6 * cell, 2 * cell)));
    for (int i = 0; i < frames; ++i) {
        const double t = ForwardRoll::duration * i / (frames - 1);
        CanvasSave saved(roll.g);
        roll.g.translate((i % 6) * cell + 100, (i / 6) * cell + 184);
        roll.g.setStrokeColor(color(0x8899A6));
        roll.g.setLineWidth(0.5);
        roll.g.strokePath(Line(-100, 0).l(100, 0).path);
        roll.g.translate(-ForwardRoll::position(t), 0);
        ForwardRoll::draw(roll.g, t);
    }
    if (!roll.g.writePng(strip)) return 1;
    std::printf("%s\n", strip.c_str());
    return 0;
}
