// The desktop's frame step on a fake host: sampling, the pet's step and the render of the
// pet panel. At 60 frames a second one frame has 16.7 ms. The argument is the bitmap's
// pixels per point: 1 on an ordinary screen, 2 on a high-density one.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/floating_panel.h"
#include "shell/fakes.h"

namespace {

// Every allocation of the process made through operator new, so that a benchmark can tell
// how many a frame makes.
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_desktop";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Whole frames of a pet kept sitting (0) or walking (1), its pictures handed to a real
// floating panel: the panel's copy, its mask and its shapes, with no X server behind it
// (offscreen, so nothing is put or sent). The first argument is the pixels per point.
// "allocs" counts operator new calls a frame.
void BM_DesktopPanelFrame(benchmark::State& state) {
    application();
    StartedDesktop d;
    d.host.pixels = static_cast<double>(state.range(0));
    platform::FloatingPanel panel;
    d.host.pet.panel = &panel;
    d.host.pet.mapping = platform::ScreenMapping(Rect(0, 0, 1280, 800), d.host.pixels);
    panel.setFrame(d.host.pet.frame(), d.host.pet.mapping);
    const bool walk = state.range(1) != 0;
    const auto step = [&] {
        Pet& pet = *d.desktop.pet;
        if (walk && pet.activity != Activity::roam) pet.stroll();
        if (!walk && pet.activity != Activity::sit) pet.sit();
        d.host.now += 1.0 / 60;
        d.desktop.frame();
    };
    d.host.advance(1);
    // Into the state, and every buffer grown to what the frames need.
    for (int i = 0; i < 240; ++i) step();
    const int imagesBefore = d.host.pet.images;
    const long allocationsBefore = allocations.load();
    for (auto _ : state) step();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["pictures"] =
        benchmark::Counter(static_cast<double>(d.host.pet.images - imagesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DesktopPanelFrame)
    ->ArgNames({"pixels", "walk"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillbox

BENCHMARK_MAIN();
