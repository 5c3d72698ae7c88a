// Paints every frame of whole toy plays through the toy panel's bitmap, as the desktop does on
// an ordinary screen and on a high-density one, and prints for each play the frames painted
// and a hash of every frame's pixels: two builds that print the same hashes drew the same
// pictures. A fixed amount of work, for instruction counts under callgrind.
//
//   toy_layer_frames [--fast] [--scale K] [--frames FILE] [play]
//     play: yarn, ball, chestnut, bubbles, leaf (all by default)
//     --fast: no hashes and no window in front, the desktop's frames of a play in the open
//     --scale K: only at K pixels a unit (0.8 or 1.6)
//     --frames FILE: every frame's pixels written to FILE one after another, for counting the
//     pixels two builds paint differently
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/raster.h"
#include "play/play_fixture.h"  // tests/ is on the include path
#include "play/toy_layer_art.h"
#include "play/toy_play.h"

using namespace quillbox;

namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;

struct Play {
    const char* name;
    Prop kind;
    Roll roll;
    Air air;
    double x;  // the pet's place on the stage: near the right edge the play goes left
};

std::uint64_t fnv(std::uint64_t h, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 0x100000001b3ULL;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    const Play plays[] = {
        {"yarn", Prop::roll, Roll::yarn, Air::bubbles, 93},
        {"ball", Prop::roll, Roll::ball, Air::bubbles, 1180},
        {"chestnut", Prop::roll, Roll::chestnut, Air::bubbles, 93},
        {"bubbles", Prop::air, Roll::yarn, Air::bubbles, 1180},
        {"leaf", Prop::air, Roll::yarn, Air::leaf, 93},
    };
    bool fast = false;
    double scale = 0;
    std::string only;
    std::FILE* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0) {
            fast = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            out = std::fopen(argv[++i], "wb");
            if (!out) {
                std::perror(argv[i]);
                return 1;
            }
        } else {
            only = argv[i];
        }
    }
    for (const Play& p : plays) {
        if (!only.empty() && only != p.name) continue;
        for (const double k : {0.8, 1.6}) {
            if (scale > 0 && k != scale) continue;
            Pet pet = testing::stagePet(p.x);
            ToyPlay toy = testing::startPlay(pet, p.kind, testing::book(p.roll, p.air, Pace::playful));
            ToyLayerPicture picture;
            std::vector<Rect> cuts;
            std::uint64_t hash = 0xcbf29ce484222325ULL;
            int frames = 0;
            int drawn = 0;
            testing::runPlay(pet, toy, PetShow::Model::cat, nullptr, [&](const Pet&, const ToyPlay& now, int f) {
                cuts.clear();
                if (!fast && (f / 40) % 3 == 1) cuts.push_back(Rect(40 + f % 200, 120, 90.5, 200));
                drawn += picture.paint(now, PetKind::blackCat, nullptr, k, cuts);
                ++frames;
                if (fast) return;
                const Raster& r = *picture.raster();
                const std::size_t bytes = static_cast<std::size_t>(r.width) * r.height * 4;
                hash = fnv(hash, r.g.pixels(), bytes);
                if (out) std::fwrite(r.g.pixels(), 1, bytes, out);
            });
            std::printf("%-9s %.1f px/unit  %4d frames  %4d drawn  %016llx\n", p.name, k, frames, drawn,
                        static_cast<unsigned long long>(hash));
        }
    }
    if (out) std::fclose(out);
    return 0;
}
