// The food and toy pictures, each in its 64-point box on a cleared bitmap, at one pixel a point
// (the bowl on an ordinary screen) and at two (the names ending in _2px): the served food
// whole and half eaten, the kibble bowl, the banana held in two hands, the rolling toys turning,
// the leaf and a bubble.
#include <benchmark/benchmark.h>

#include <cmath>

#include "art/art.h"
#include "art/food_art.h"
#include "art/raster.h"

using namespace quillbox;

namespace {

using Food = PetSkin::Playbook::Food;
using Roll = PetSkin::Playbook::Roll;

template <class Draw>
void picture(benchmark::State& state, Draw draw, int pixelsPerPoint = 1) {
    Raster raster(64 * pixelsPerPoint, 64 * pixelsPerPoint, pixelsPerPoint);
    PetSkin skin;
    skin.coat = 0xC08040;
    const Art art(raster.g, PetKind::blackCat, &skin);
    int i = 0;
    for (auto _ : state) {
        raster.clear();
        draw(art, (i++ % 60) / 60.0);
        benchmark::DoNotOptimize(raster.g.pixels());
    }
}

void meal(benchmark::State& state, Food food, double left, int pixelsPerPoint) {
    picture(state, [&](const Art& art, double) { art.meal(food, 0, left); }, pixelsPerPoint);
}

// The pet eats through the item: a different share left every frame.
void eating(benchmark::State& state, Food food) {
    picture(state, [&](const Art& art, double f) { art.meal(food, 0, 1 - 0.9 * f); });
}

void held(benchmark::State& state) {
    picture(state, [](const Art& art, double) {
        Serving serving;
        serving.foodX = 300;
        serving.centerX = 200;
        serving.foodLeft = 0.7;
        serving.fruitLift = 0.8;
        art.serve(Food::banana, serving);
    });
}

void rolling(benchmark::State& state, Roll roll, int pixelsPerPoint) {
    picture(state, [&](const Art& art, double f) { art.rolling(roll, 6.28 * f); }, pixelsPerPoint);
}

void leaf(benchmark::State& state) {
    picture(state, [](const Art& art, double f) { art.leaf(0.48 * std::sin(6.28 * f)); });
}

void bubble(benchmark::State& state) {
    picture(state, [](const Art& art, double f) { art.bubble(6.28 * f); });
}

}  // namespace

BENCHMARK_CAPTURE(meal, fish_whole, Food::fish, 1.0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(meal, fish_half, Food::fish, 0.5, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(meal, fish_half_2px, Food::fish, 0.5, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(meal, banana_half, Food::banana, 0.5, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(meal, biscuit_half, Food::biscuit, 0.5, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(meal, kibble_half, Food::kibble, 0.5, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(eating, fish, Food::fish)->Unit(benchmark::kMicrosecond);
BENCHMARK(held)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rolling, yarn, Roll::yarn, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rolling, yarn_2px, Roll::yarn, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rolling, ball, Roll::ball, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rolling, chestnut, Roll::chestnut, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(leaf)->Unit(benchmark::kMicrosecond);
BENCHMARK(bubble)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
