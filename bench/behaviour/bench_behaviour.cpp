// One frame of the pet, in the middle of a busy life (the pointer scenario), and ten
// simulated minutes of that life including the desktop's sampling around each frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "behaviour/pet_show.h"
#include "sim/frame_driver.h"
#include "sim/scenarios.h"

namespace quillbox::sim {
namespace {

Scenario scenarioNamed(const std::string& name) {
    for (Scenario& s : scenarios())
        if (s.name == name) return s;
    return {};
}
Scenario pointerScenario() { return scenarioNamed("pointer"); }

// The tick alone: a driver runs the pet to a point in its life, the timed loop then
// repeats the pet's own frame from copies of that moment.
void TickOnce(benchmark::State& state) {
    FrameDriver driver(makeSimPet(7, Rect(100, 40, 1920, 1040), 0.8), pointerScenario().script, Step{1.0 / 60});
    const double until = static_cast<double>(state.range(0));
    while (driver.time < until) driver.frame();
    const Pet start = driver.pet;
    Pet pet = start;
    const Point mouse = driver.lastMouse;
    int frames = 0;
    for (auto _ : state) {
        pet.tick(1.0 / 60, mouse, true);
        benchmark::DoNotOptimize(pet.center);
        if (++frames == 120) {
            state.PauseTiming();
            pet = start;
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(TickOnce)->Arg(15)->Arg(45)->Arg(100)->Unit(benchmark::kMicrosecond);

void TenMinutes(benchmark::State& state) {
    const Scenario scenario = pointerScenario();
    for (auto _ : state) {
        FrameDriver driver(makeSimPet(7, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60});
        while (driver.time < 600) driver.frame();
        benchmark::DoNotOptimize(driver.pet.center);
    }
}
BENCHMARK(TenMinutes)->Unit(benchmark::kMillisecond);

// The same among a desk of windows in motion: window samples, excursions and climbs.
void TenMinutesAmongWindows(benchmark::State& state) {
    const Scenario scenario = scenarioNamed("chaos");
    for (auto _ : state) {
        FrameDriver driver(makeSimPet(7, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60});
        while (driver.time < 600) driver.frame();
        benchmark::DoNotOptimize(driver.pet.center);
    }
}
BENCHMARK(TenMinutesAmongWindows)->Unit(benchmark::kMillisecond);

void ShowLive(benchmark::State& state) {
    FrameDriver driver(makeSimPet(7, Rect(100, 40, 1920, 1040), 0.8), pointerScenario().script, Step{1.0 / 60});
    while (driver.time < 30) driver.frame();
    for (auto _ : state) benchmark::DoNotOptimize(PetShow::live(driver.pet, PetShow::Model::cat, 1.2));
}
BENCHMARK(ShowLive);

}  // namespace
}  // namespace quillbox::sim

// The fingerprint of ten simulated minutes must match the debug and sanitizer builds.
int main(int argc, char** argv) {
    const std::uint64_t hash = quillbox::sim::tenMinuteHash();
    if (hash != quillbox::sim::kTenMinuteHash) {
        std::fprintf(stderr, "bench_behaviour: the state hash after ten minutes is 0x%llx, not 0x%llx "
                     "(kTenMinuteHash in tests/behaviour/sim/scenarios.h)\n",
                     static_cast<unsigned long long>(hash), static_cast<unsigned long long>(quillbox::sim::kTenMinuteHash));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
