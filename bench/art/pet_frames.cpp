// Draws a fixed table of pet frames as the desktop draws them (a 200-point cell at scale 0.8, at
// one pixel a point and at two) and prints a hash of every frame's pixels: two builds that print
// the same hashes drew the same pictures. The table holds the drawing benchmarks' frames (the
// cat and dog walking and sitting, a typical pet file walking, the busiest one mid-turn) and the
// gallery's and reference table's poses for every reference pet.
//
//   pet_frames                      every frame of the table, a hash a line
//   pet_frames --run NAME K FRAMES  only the benchmark frames NAME (cat, dog, typical, busiest,
//                                   cat-sitting, cat-asleep, dog-sitting)
//                                   at K pixels a point, FRAMES times, for instruction counts
//                                   under callgrind (--toggle-collect='*drawFrames*'), no hashes
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/gallery_poses.h"
#include "art/raster.h"
#include "art/reference_table.h"  // tests/ is on the include path
#include "rig/pose.h"

using namespace quillbox;
namespace ref = quillbox::testing;

namespace {

std::uint64_t fnv(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 0x100000001b3ULL;
    return h;
}

// The poses of the drawing benchmarks (bench_art, bench_art_skin).
Pose walking(double t) { return Pose{.t = t, .stride = 7.3 * t, .walk = 1, .turn = 1}; }
Pose sitting(double t) { return Pose{.t = t, .seated = 1, .turn = -0.4}; }
Pose petWalking() { return Pose{.t = 1, .stride = 2, .walk = 1, .turn = -1}; }
Pose midTurn() { return Pose{.t = 2.1, .stride = 1.3, .walk = 1, .turn = -0.55, .whirl = 2.1, .whirlWeight = 0.55}; }

struct Frames {
    std::string name;
    PetKind kind;
    const PetSkin* skin;
    std::vector<Pose> poses;
};

std::vector<Pose> walkCycle() {
    std::vector<Pose> poses;
    for (int i = 0; i < 60; ++i) poses.push_back(walking(1 + i / 60.0));
    return poses;
}

std::vector<Pose> sitCycle() {
    std::vector<Pose> poses;
    for (int i = 0; i < 60; ++i) poses.push_back(sitting(1 + i / 60.0));
    return poses;
}

// Asleep as the desktop shows a sleeping pet, breathing, with the sleep symbols rising.
std::vector<Pose> sleepCycle() {
    std::vector<Pose> poses;
    for (int i = 0; i < 60; ++i) {
        Pose p = sitting(1 + i / 20.0);
        p.seated = 0, p.turn = 1, p.closed = 1, p.nap = 1, p.lie = 1, p.chin = 1, p.tailSettle = 1;
        poses.push_back(p);
    }
    return poses;
}

__attribute__((noinline)) void drawFrames(Raster& raster, const Art& art, const std::vector<Pose>& poses, int times,
                                          bool print, const std::string& label) {
    for (int k = 0; k < times; ++k) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            raster.clear();
            art.pet(poses[i]);
            if (!print) continue;
            const auto bytes = static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height) * 4;
            std::printf("%s %zu %016llx\n", label.c_str(), i,
                        static_cast<unsigned long long>(fnv(raster.g.pixels(), bytes)));
        }
    }
}

void draw(const Frames& f, int pixelsPerPoint, int times, bool print) {
    constexpr double scale = 0.8;
    const int side = static_cast<int>(200 * scale * pixelsPerPoint);
    Raster raster(side, side, pixelsPerPoint * scale);
    const Art art(raster.g, f.kind, f.skin);
    drawFrames(raster, art, f.poses, times, print, f.name + " " + std::to_string(pixelsPerPoint) + "px");
}

}  // namespace

int main(int argc, char** argv) {
    const PetSkin typical = ref::readPetFile("examples/cat.quillbox");
    const PetSkin busiest = ref::readPetFile("tests/art/fixtures/busy.quillbox");
    const std::vector<Frames> bench = {
        {"cat", PetKind::blackCat, nullptr, walkCycle()},
        {"dog", PetKind::whiteDog, nullptr, walkCycle()},
        {"typical", PetKind::blackCat, &typical, {petWalking()}},
        {"busiest", PetKind::blackCat, &busiest, {midTurn()}},
        {"cat-sitting", PetKind::blackCat, nullptr, sitCycle()},
        {"cat-asleep", PetKind::blackCat, nullptr, sleepCycle()},
        {"dog-sitting", PetKind::whiteDog, nullptr, sitCycle()},
    };
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0) {
        for (const Frames& f : bench)
            if (f.name == argv[2]) draw(f, std::atoi(argv[3]), std::atoi(argv[4]), false);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr,
                     "usage: pet_frames [--run cat|dog|typical|busiest|cat-sitting|cat-asleep|dog-sitting "
                     "PIXELS_PER_POINT FRAMES]\n");
        return 2;
    }
    std::vector<Frames> table(bench.begin(), bench.end() - 3);
    table.push_back(bench[4]);
    table.push_back(bench[6]);
    table.push_back(bench[5]);
    const std::vector<ref::ReferencePet> pets = ref::referencePets();
    std::vector<Pose> poses;
    for (const ref::NamedPose& p : ref::galleryPoses()) poses.push_back(p.pose);
    for (const ref::NamedPose& p : ref::referencePoses()) poses.push_back(p.pose);
    for (const ref::ReferencePet& pet : pets)
        table.push_back({pet.name, pet.kind, pet.skin ? &*pet.skin : nullptr, poses});
    for (const Frames& f : table)
        for (const int k : {1, 2}) draw(f, k, 1, true);
    return 0;
}
