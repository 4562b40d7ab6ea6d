// The full-screen copy into display memory at each display mode, plain and
// with red and blue swapped, beside the render bench's memcpy figures.
#include <benchmark/benchmark.h>

#include <vector>

#include "surface/display_copy.h"

namespace {

void CopyToDisplay(benchmark::State& state) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    const bool swap = state.range(2) != 0;
    std::vector<uint32_t> frame(size_t(width) * height, 0x00336699u);
    std::vector<uint32_t> display(size_t(width) * height);
    for (auto _ : state) {
        CopyFrameToDisplay(display.data(), width, frame.data(), width, height, swap);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK(CopyToDisplay)
    ->ArgNames({"w", "h", "swap"})
    ->Args({320, 200, 0})
    ->Args({640, 480, 0})
    ->Args({800, 600, 0})
    ->Args({800, 600, 1});

}  // namespace
