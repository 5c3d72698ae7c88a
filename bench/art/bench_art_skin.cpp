// Frame cost of drawing pets from pet files into the pet bitmap at scale 0.8, at two pixels a
// point (320 x 320) and at one (160 x 160, the names ending in _1px): a typical pet and a pet
// file at the format's limits (24 patches, 8 accessories), walking or mid-turn so that patches
// cross-fade between views. Wall-clock time, and the CPU time of all threads (QtGui may hand
// large blends to its thread pool).
#include <benchmark/benchmark.h>

#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "art/art.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "rig/pose.h"

using namespace quillbox;

namespace {

PetSkin readSkin(const char* relative) {
    std::ifstream in(std::string(QUILLBOX_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return PetSkin::decode(bytes.str());
}

// Walking while turning toward the viewer, half spun round: front, side and back all show.
Pose midTurn() { return Pose{.t = 2.1, .stride = 1.3, .walk = 1, .turn = -0.55, .whirl = 2.1, .whirlWeight = 0.55}; }

void drawPet(benchmark::State& state, const char* file, const Pose& pose, int pixelsPerPoint = 2) {
    const PetSkin skin = readSkin(file);
    constexpr double scale = 0.8;
    const int side = static_cast<int>(200 * scale * pixelsPerPoint);
    Raster raster(side, side, pixelsPerPoint * scale);
    for (auto _ : state) {
        raster.clear();
        Art art(raster.g, PetKind::blackCat, &skin);
        art.pet(pose);
        benchmark::DoNotOptimize(raster.g.pixels());
    }
}

void BM_TypicalPetMidTurn(benchmark::State& state) { drawPet(state, "examples/cat.quillbox", midTurn()); }
Pose walking() { return Pose{.t = 1, .stride = 2, .walk = 1, .turn = -1}; }

void BM_TypicalPetWalking(benchmark::State& state) { drawPet(state, "examples/cat.quillbox", walking()); }
void BM_TypicalPetWalking_1px(benchmark::State& state) { drawPet(state, "examples/cat.quillbox", walking(), 1); }
void BM_MonkeyWalking(benchmark::State& state) {
    drawPet(state, "examples/monkey.quillbox", Pose{.t = 1, .stride = 2, .walk = 1, .turn = -0.7});
}
void BM_BusiestPetMidTurn(benchmark::State& state) { drawPet(state, "tests/art/fixtures/busy.quillbox", midTurn()); }
void BM_BusiestPetMidTurn_1px(benchmark::State& state) {
    drawPet(state, "tests/art/fixtures/busy.quillbox", midTurn(), 1);
}

}  // namespace

BENCHMARK(BM_TypicalPetMidTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TypicalPetWalking)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_MonkeyWalking)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BusiestPetMidTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TypicalPetWalking_1px)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BusiestPetMidTurn_1px)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

BENCHMARK_MAIN();
