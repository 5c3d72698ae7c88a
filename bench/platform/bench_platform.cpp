// One window-list sample: thirty windows, a few of them filtered out, through WindowEdge.stack.
#include <benchmark/benchmark.h>

#include "navigation/window_edge.h"

using namespace quillbox;

namespace {

std::vector<WindowInfo> thirtyWindows() {
    std::vector<WindowInfo> list;
    for (int i = 0; i < 30; ++i) {
        WindowInfo w{.ownerPid = 1000 + i % 7, .layer = i % 10 == 9 ? 20 : 0, .isOnscreen = i % 8 != 7,
                     .alpha = 1.0, .number = 0x1a00001 + i * 0x100,
                     .bounds = Rect(40.0 * i, 30.0 * (i % 12), 500 + 7 * i, 380 + 3 * i)};
        list.push_back(w);
    }
    return list;
}

void BM_WindowEdgeStack30(benchmark::State& state) {
    const auto list = thirtyWindows();
    const Rect screen(0, 0, 1920, 1080);
    for (auto _ : state) {
        auto ledges = WindowEdge::stack(list, screen, 1080);
        benchmark::DoNotOptimize(ledges.data());
    }
}
BENCHMARK(BM_WindowEdgeStack30);

}  // namespace

BENCHMARK_MAIN();
