// The palette's animation step and drawing, and the settings window's portrait: what a
// shown palette costs per frame at rest and while it animates, and what a refresh draws.
#include <benchmark/benchmark.h>

#include "art/canvas.h"
#include "shell/play_palette_model.h"
#include "shell/settings_model.h"

namespace quillbox {
namespace {

const Rect screen(0, 0, 1280, 800);
const Rect pet(600, 60, 160, 160);

// A shown palette under a still pointer: only the per-step comparisons.
void BM_PaletteStepAtRest(benchmark::State& state) {
    PlayPaletteModel m;
    m.present(pet, screen, 0, false, {-5000, -5000});
    double now = 1;
    m.tick(now, {-5000, -5000});
    for (auto _ : state) {
        now += 1.0 / 60;
        benchmark::DoNotOptimize(m.tick(now, {-5000, -5000}));
    }
}
BENCHMARK(BM_PaletteStepAtRest);

// One redraw while animating: the dots and the three choices, each in its own bitmap.
void BM_PaletteDrawing(benchmark::State& state) {
    PlayPaletteModel m;
    m.present(pet, screen, 0, false, {-5000, -5000});
    m.tick(0.2, {-5000, -5000});
    Canvas arc(198, 139, 1);
    Canvas choice(78, 95, 1);
    for (auto _ : state) {
        arc.clearAll();
        drawArc(arc, m.arc());
        for (const auto& c : m.choices()) {
            choice.clearAll();
            drawChoice(choice, c);
        }
        benchmark::DoNotOptimize(choice.pixels());
    }
}
BENCHMARK(BM_PaletteDrawing)->Unit(benchmark::kMicrosecond);

void BM_SettingsPortrait(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(settingsPortrait(PetKind::whiteDog, nullptr));
}
BENCHMARK(BM_SettingsPortrait)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillbox
BENCHMARK_MAIN();
