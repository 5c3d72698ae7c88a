// One frame of a toy play, for each toy: the step of the toy (with its paw tests and the pet's
// steering) on recorded moments of a whole play, and the drawing of the toy layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "play/play_fixture.h"  // tests/ is on the include path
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

// The toy layer at the large size on the desktop: 498 x 284 units at 1.6 pixels a unit.
void BM_ToyLayerDraw(benchmark::State& state) {
    const std::vector<Moment>& all = moments(static_cast<int>(state.range(0)));
    Raster raster(797, 455, 1.6);
    const Art art(raster.g);
    std::size_t i = 0;
    for (auto _ : state) {
        raster.clear();
        all[i].toy.draw(art);
        benchmark::DoNotOptimize(raster.g.pixels());
        i = (i + 1) % all.size();
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_ToyLayerDraw)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
