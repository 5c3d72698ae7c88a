// The preview command end to end, as the command line runs it: load the example pet file,
// draw the sheet, encode the PNG and write it as a new file. Goal: a pose sheet in 0.5 s; the
// play sheet, which simulates three plays frame by frame and keeps every frame, in 1 s.
#include "preview/preview_pet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using quillbox::PreviewPet;

void renderSheet(benchmark::State& state, PreviewPet::Mode mode, const char* pet) {
    const std::string input = std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + pet;
    std::string folder = (std::filesystem::temp_directory_path() / "quillbox-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string output = folder + "/sheet.png";
    for (auto _ : state) {
        try {
            PreviewPet::render(input, output, mode);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(output);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}

void BM_PoseSheet(benchmark::State& state) { renderSheet(state, PreviewPet::Mode::poses, "cat.quillbox"); }
void BM_PoseSheetMonkey(benchmark::State& state) { renderSheet(state, PreviewPet::Mode::poses, "monkey.quillbox"); }
void BM_TurnSheet(benchmark::State& state) { renderSheet(state, PreviewPet::Mode::turn, "dog.quillbox"); }
void BM_PlaySheet(benchmark::State& state) { renderSheet(state, PreviewPet::Mode::play, "cat.quillbox"); }
void BM_PlaySheetMonkey(benchmark::State& state) { renderSheet(state, PreviewPet::Mode::play, "monkey.quillbox"); }

BENCHMARK(BM_PoseSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoseSheetMonkey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySheetMonkey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
