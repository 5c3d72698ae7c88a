// A route search from the Dock to the top window of a crowded desktop: twelve
// overlapping windows in steps up the screen, searched once per frame at most.
#include <benchmark/benchmark.h>

#include <vector>

#include "navigation/terrain.h"

namespace quillbox {
namespace {

std::vector<Ledge> crowdedDesk(int count) {
    std::vector<Ledge> list;
    for (int i = 0; i < count; ++i) {
        const double x = 80 + 140.0 * (i % 6);
        const double y = 20 + 110.0 * (i / 2);
        list.push_back(Ledge{static_cast<std::uint32_t>(i + 1), Rect(x, y, 420, 260)});
    }
    return list;
}

void RouteSearch(benchmark::State& state) {
    const std::vector<Ledge> windows = crowdedDesk(static_cast<int>(state.range(0)));
    const Terrain terrain{windows, Rect(0, 0, 1920, 1080), 0.8};
    const Ledge& target = windows.back();
    const Stand stand{Footing::dock, {900, 67.2}, windows.front()};
    const Point aim{target.frame.midX(), target.frame.midY()};
    for (auto _ : state) {
        auto step = terrain.route(stand, target, aim, {}, true);
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(RouteSearch)->Arg(4)->Arg(12);

}  // namespace
}  // namespace quillbox

BENCHMARK_MAIN();
