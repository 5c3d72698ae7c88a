// Solving one rig: the drawing pass, the tail hit test and the toy plays each solve anew, so
// one solve should stay well under 20 microseconds.
#include <benchmark/benchmark.h>

#include "rig/motion_chain.h"
#include "rig/rig.h"

using namespace quillbox;

namespace {

// A walking pet mid-stride with the motion chain's gait, a look, a purr and a landing under way:
// most steps of the solver do real work.
Pose busyPose() {
    Pose pose{.t = 12.3, .stride = 5.1, .walk = 0.8, .gaze = {0.3, -0.2}, .purr = 0.2, .turn = 1, .run = 0.3,
              .tailLag = 0.7, .crawl = 0.1, .contact = PawContact{.time = 0.05, .power = 0.6}};
    MotionChain chain;
    for (int i = 0; i < 30; ++i) {
        pose.stride += 0.1;
        chain.update(pose, 1.0 / 60, {1.4, 0}, 84, 160.0);
    }
    return pose;
}

void solveDefault(benchmark::State& state) {
    const Pose pose;
    for (auto _ : state) benchmark::DoNotOptimize(Rig(pose));
}

void solveWalking(benchmark::State& state) {
    const Pose pose = busyPose();
    for (auto _ : state) benchmark::DoNotOptimize(Rig(pose));
}

void solveScaledMonkey(benchmark::State& state) {
    Pose pose = busyPose();
    pose.gait = Gait();  // solved inside the rig
    pose.whirl = 1.1;
    pose.whirlWeight = 0.4;
    for (auto _ : state) benchmark::DoNotOptimize(Rig(pose, 1.2, 0.8, true, true, false));
}

}  // namespace

BENCHMARK(solveDefault);
BENCHMARK(solveWalking);
BENCHMARK(solveScaledMonkey);
BENCHMARK_MAIN();
