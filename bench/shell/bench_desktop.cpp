// The desktop's frame step on a fake host: sampling, the pet's step and the render of the
// pet panel. At 60 frames a second one frame has 16.7 ms. The argument is the bitmap's
// pixels per point: 1 on an ordinary screen, 2 on a high-density one.
#include <benchmark/benchmark.h>

#include "shell/fakes.h"

namespace quillbox {
namespace {

using test::FakeServices;
using test::StartedDesktop;

// One whole frame with a few windows on the screen, the pointer away from the pet.
void BM_DesktopFrame(benchmark::State& state) {
    StartedDesktop d;
    d.host.pixels = static_cast<double>(state.range(0));
    d.services.windows = std::vector<WindowInfo>{FakeServices::window(3, Rect(100, 100, 700, 500)),
                                                 FakeServices::window(4, Rect(500, 300, 600, 400)),
                                                 FakeServices::window(5, Rect(900, 50, 300, 600))};
    d.host.advance(1);
    for (auto _ : state) {
        d.host.now += 1.0 / 60;
        d.desktop.frame();
    }
}
BENCHMARK(BM_DesktopFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The render alone: the pet drawn into its bitmap and handed to the panel, a new picture
// each time (the pet's clock moves on).
void BM_DesktopRender(benchmark::State& state) {
    StartedDesktop d;
    d.host.pixels = static_cast<double>(state.range(0));
    d.host.advance(1);
    for (auto _ : state) {
        d.desktop.pet->pose.t += 1.0 / 60;
        d.desktop.render();
    }
}
BENCHMARK(BM_DesktopRender)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A render that would paint the same picture again.
void BM_DesktopRenderUnchanged(benchmark::State& state) {
    StartedDesktop d;
    d.host.pixels = static_cast<double>(state.range(0));
    d.host.advance(1);
    for (auto _ : state) d.desktop.render();
}
BENCHMARK(BM_DesktopRenderUnchanged)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillbox

BENCHMARK_MAIN();
