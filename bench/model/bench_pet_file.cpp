// Reading and writing the example pet files: the reader runs once per import and per stored
// pet at start-up, so it only has to stay well below a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "model/pet_skin.h"

namespace {

using quillbox::PetSkin;

std::string exampleBytes(const char* name) {
    return PetSkin::load(quillbox::Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + name)).encoded();
}

void decodeExample(benchmark::State& state, const char* name) {
    const std::string bytes = exampleBytes(name);
    for (auto _ : state) benchmark::DoNotOptimize(PetSkin::decode(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void encodeExample(benchmark::State& state, const char* name) {
    const PetSkin skin = PetSkin::decode(exampleBytes(name));
    for (auto _ : state) benchmark::DoNotOptimize(skin.encoded());
}

void loadExample(benchmark::State& state) {
    const auto url = quillbox::Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/cat.quillbox");
    for (auto _ : state) benchmark::DoNotOptimize(PetSkin::load(url));
}

BENCHMARK_CAPTURE(decodeExample, cat, "cat.quillbox");
BENCHMARK_CAPTURE(decodeExample, monkey, "monkey.quillbox");
BENCHMARK_CAPTURE(encodeExample, cat, "cat.quillbox");
BENCHMARK(loadExample);

}  // namespace

BENCHMARK_MAIN();
