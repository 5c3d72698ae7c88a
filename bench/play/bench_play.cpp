// One frame of a toy play, for each toy: the step of the toy (with its paw tests and the pet's
// steering) on recorded moments of a whole play, and the drawing of the toy layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "play/play_fixture.h"  // tests/ is on the include path
#include "play/served_food_art.h"
#include "play/toy_layer_art.h"
#include "play/toy_play.h"


using namespace quillbox;

namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;

struct Moment {
    Pet pet;
    ToyPlay toy;
};

// Every frame of one play on the stage pet, as it was before the toy's step.
std::vector<Moment> record(Prop kind, Air air, Roll roll = Roll::yarn) {
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, kind, testing::book(roll, air, Pace::playful));
    std::vector<Moment> moments;
    while (!toy.finished) {
        pet.tick(testing::kFrame, Point{0, 0}, false);
        moments.push_back({pet, toy});
        toy.tick(testing::kFrame, pet, PetShow::Model::cat, nullptr, std::nullopt);
    }
    moments.pop_back();  // the last step only ends the play
    return moments;
}

const std::vector<Moment>& moments(int which) {
    static const std::vector<Moment> ball = record(Prop::roll, Air::bubbles, Roll::ball);
    static const std::vector<Moment> bubbles = record(Prop::air, Air::bubbles);
    static const std::vector<Moment> leaf = record(Prop::air, Air::leaf);
    return which == 0 ? ball : (which == 1 ? bubbles : leaf);
}

const char* const kNames[] = {"ball", "bubbles", "leaf"};

void BM_PlayStep(benchmark::State& state) {
    const std::vector<Moment>& all = moments(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        Moment m = all[i];
        m.toy.tick(testing::kFrame, m.pet, PetShow::Model::cat, nullptr, std::nullopt);
        benchmark::DoNotOptimize(m.toy.position);
        i = (i + 1) % all.size();
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_PlayStep)->DenseRange(0, 2);

// The copy of a recorded moment alone, to subtract from the step.
void BM_MomentCopy(benchmark::State& state) {
    const std::vector<Moment>& all = moments(0);
    std::size_t i = 0;
    for (auto _ : state) {
        Moment m = all[i];
        benchmark::DoNotOptimize(m.toy.position);
        i = (i + 1) % all.size();
    }
}
BENCHMARK(BM_MomentCopy);

void BM_PlayPose(benchmark::State& state) {
    const std::vector<Moment>& all = moments(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Moment& m = all[i];
        benchmark::DoNotOptimize(m.toy.presentation(m.pet, PetShow::Model::cat));
        i = (i + 1) % all.size();
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_PlayPose)->DenseRange(0, 2);

// The toy layer on its own, cleared and drawn whole, at the desktop's sizes for a pet at scale
// 0.8: 498 x 284 units at 1.6 pixels a unit (two pixels a point, 797 x 455) and at 0.8 (one
// pixel a point, an ordinary screen, 399 x 228).
void BM_ToyLayerDraw(benchmark::State& state) {
    const std::vector<Moment>& all = moments(static_cast<int>(state.range(0)));
    const double k = state.range(1) / 10.0;
    Raster raster(static_cast<int>(std::ceil(k * ToyPlay::extent.x)), static_cast<int>(std::ceil(k * ToyPlay::extent.y)), k);
    const Art art(raster.g);
    std::size_t i = 0;
    for (auto _ : state) {
        raster.clear();
        all[i].toy.draw(art);
        benchmark::DoNotOptimize(raster.g.pixels());
        i = (i + 1) % all.size();
    }
    state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) == 16 ? " 2px" : " 1px"));
}
BENCHMARK(BM_ToyLayerDraw)->ArgsProduct({{0, 1, 2}, {16, 8}})->UseRealTime()->MeasureProcessCPUTime();

// The toy panel's bitmap frame by frame through a whole play, as the desktop paints it on an
// ordinary screen (one pixel a point, pet scale 0.8): every frame of the play in order, the
// frames in which nothing changes included. "drawn" is the share of frames the bitmap changed.
void BM_ToyPanelFrame(benchmark::State& state) {
    const std::vector<Moment>& all = moments(static_cast<int>(state.range(0)));
    constexpr double k = 0.8;
    ToyLayerPicture picture;
    const std::vector<Rect> cuts;
    std::size_t i = 0;
    double drawn = 0;
    double frames = 0;
    for (auto _ : state) {
        if (i == 0) picture.forget();
        drawn += picture.paint(all[i].toy, PetKind::blackCat, nullptr, k, cuts);
        frames += 1;
        benchmark::DoNotOptimize(picture.raster()->g.pixels());
        i = (i + 1) % all.size();
    }
    state.counters["drawn"] = drawn / frames;
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_ToyPanelFrame)->DenseRange(0, 2)->UseRealTime()->MeasureProcessCPUTime();

// The served fish drawn frame by frame through a whole meal on an ordinary screen (64 x 64 at
// one pixel a point): the pet going to the food, then each bite.
void BM_ServedMeal(benchmark::State& state) {
    static const std::vector<Pet> meal = [] {
        std::vector<Pet> pets;
        Pet pet = testing::stagePet(400);
        pet.feed();
        while (pet.food && pets.size() < 1200) {
            pet.tick(testing::kFrame, Point{0, 0}, false);
            pets.push_back(pet);
        }
        return pets;
    }();
    Raster raster(64, 64, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        raster.clear();
        serve(Art(raster.g), PetSkin::Playbook::Food::fish, meal[i]);
        benchmark::DoNotOptimize(raster.g.pixels());
        i = (i + 1) % meal.size();
    }
}
BENCHMARK(BM_ServedMeal)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
