// Writes pet_film_strip.png into the build folder: one simulated minute of a black cat's
// life on a large screen, driven like the desktop drives it (a playful pointer, a pat, a
// click above the head, food), one frame every second in a grid of ten by six, with the
// show clips mixed in. Under each frame a bar shows where the pet stands on the screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "art/art.h"
#include "art/raster.h"
#include "model/math.h"
#include "behaviour/pet_show.h"
#include "sim/frame_driver.h"
#include "sim/scenarios.h"

using namespace quillbox;
using namespace quillbox::sim;

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : std::string(QUILLBOX_BINARY_DIR) + "/pet_film_strip.png";
    Script script;
    for (Scenario& s : scenarios())
        if (s.name == "pointer") script = s.script;
    script.commands.push_back({4, [](Pet& p) { p.pet(); }});
    script.commands.push_back({13, [](Pet& p) { p.playAbove(p.center + Point{30, 160} * p.scale); }});
    script.commands.push_back({47, [](Pet& p) { p.feed(); }});
    FrameDriver driver(makeSimPet(11, Rect(100, 40, 1920, 1040), 0.8), script, Step{1.0 / 60});

    constexpr int columns = 10, rows = 6;
    constexpr double cell = 200, bar = 14;
    Raster raster(static_cast<int>(columns * cell), static_cast<int>(rows * (cell + bar)), 1);
    Canvas& g = raster.g;
    g.setFillColor(color(0xB8C4CC));
    g.fillPath(Path::rect(Rect(0, 0, columns * cell, rows * (cell + bar))));
    for (int frame = 0; frame < columns * rows; ++frame) {
        while (driver.time < frame + 1.0) driver.frame();
        const Pet& pet = driver.pet;
        const PetShow::Frame shown = PetShow::live(pet, PetShow::Model::cat, std::nullopt);
        const double lift = (pet.displayCenter().y - pet.center.y + shown.rise) / pet.scale;
        const double x = (frame % columns) * cell;
        const double y = (frame / columns) * (cell + bar);
        CanvasSave saved(g);
        g.translate(x, y);
        g.setStrokeColor(color(0x8899A6));
        g.setLineWidth(0.5);
        g.strokePath(Line(0, 184).l(cell, 184).path);
        {
            CanvasSave lifted(g);
            g.translate(0, -std::min(lift, 90.0));
            const Art art(g, PetKind::blackCat);
            art.pet(shown.pose);
        }
        // Where the pet is on its screen, and how high.
        const double across = (pet.center.x - pet.screen.minX()) / pet.screen.width();
        const double up = (pet.center.y - pet.screen.minY()) / pet.screen.height();
        g.setFillColor(color(0x5A6B78));
        g.fillPath(Path::rect(Rect(6, cell + 4, cell - 12, 4)));
        g.setFillColor(color(0xF2A541));
        g.fillPath(Path::rect(Rect(6 + across * (cell - 12) - 3, cell + 1, 6, 10 * up + 2)));
    }
    if (!raster.g.writePng(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
