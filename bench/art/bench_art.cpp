// One frame of the built-in pets as the shell draws it at scale 0.8: a raster cleared, then the
// pet drawn into the 200-point cell, at two pixels a point (320 x 320, a high-density screen) and
// at one (160 x 160, an ordinary screen; the names ending in _1px). QtGui may hand large blends
// to its thread pool, so the figures are wall-clock time and the CPU time of all threads.
#include <benchmark/benchmark.h>

#include "art/art.h"
#include "art/raster.h"
#include "rig/pose.h"

using namespace quillbox;

namespace {

Pose walking(double t) {
    Pose p;
    p.t = t;
    p.stride = 7.3 * t;
    p.walk = 1;
    p.turn = 1;
    return p;
}

void frame(benchmark::State& state, PetKind kind, Pose (*pose)(double), int pixelsPerPoint = 2) {
    constexpr double scale = 0.8;
    const int side = static_cast<int>(200 * scale * pixelsPerPoint);
    Raster raster(side, side, pixelsPerPoint * scale);
    const Art art(raster.g, kind);
    int i = 0;
    for (auto _ : state) {
        raster.clear();
        art.pet(pose(1 + (i++ % 60) / 60.0));
        benchmark::DoNotOptimize(raster.g.pixels());
    }
}

Pose sitting(double t) {
    Pose p;
    p.t = t;
    p.seated = 1;
    p.turn = -0.4;
    return p;
}

void hitsTail(benchmark::State& state) {
    Raster raster(4, 4);
    const Art art(raster.g);
    const Pose p = walking(1.3);
    for (auto _ : state) benchmark::DoNotOptimize(art.hitsTail({-60, 120}, p));
}

}  // namespace

BENCHMARK_CAPTURE(frame, walking_black_cat, PetKind::blackCat, walking)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(frame, walking_white_dog, PetKind::whiteDog, walking)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(frame, walking_black_cat_1px, PetKind::blackCat, walking, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(frame, walking_white_dog_1px, PetKind::whiteDog, walking, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(frame, sitting_black_cat, PetKind::blackCat, sitting)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(frame, sitting_white_dog, PetKind::whiteDog, sitting)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(hitsTail)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
