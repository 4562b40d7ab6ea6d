// The layers that add colour runs and the peak levels' fall, on each
// instruction-set path, beside a memcpy of the same frame in the same run.
// x_memcpy is the time of one call divided by the time of that memcpy;
// best_us the fastest call in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/layers.h"
#include "effects/scope_tables.h"
#include "render/levels.h"
#include "render/simd_path.h"

namespace {

struct PathsSize {
    int32_t width, height, pitch;
};

const PathsSize kPathsSizes[] = {{81, 24, 81},   {275, 116, 276}, {550, 232, 552},
                                 {640, 480, 640}, {800, 600, 800}, {1024, 768, 1024}};

struct PathsScene {
    std::vector<uint32_t> frame, copy;
    std::vector<int8_t> wave;
    std::vector<uint8_t> spectrum;
    RenderState state = InitialRenderState();
    BassSpinState spin = InitialBassSpinState();
    StarsState stars = InitialStarsState();
    ScopeTables tables{};
    LayerContext ctx;

    explicit PathsScene(const PathsSize& s)
        : frame(size_t(s.pitch) * s.height), copy(frame.size()), wave(PEAK_LEVEL_COUNT),
          spectrum(PEAK_LEVEL_COUNT) {
        BuildLevelTable(state);
        for (int i = 0; i < PEAK_LEVEL_COUNT; ++i) {
            const int bin = i % AUDIO_BLOCK_LENGTH;
            wave[i] = static_cast<int8_t>(std::sin(bin * 0.15 + i / AUDIO_BLOCK_LENGTH) * 110.0);
            spectrum[i] = static_cast<uint8_t>(std::fabs(std::sin(bin * 0.05)) * 255.0 *
                                               (AUDIO_BLOCK_LENGTH - bin) / AUDIO_BLOCK_LENGTH);
        }
        UpdatePeakLevels(state, spectrum.data(), 1);
        ctx = LayerContext{FrameView{frame.data(), s.pitch, s.width, s.height}, 1,
                           static_cast<float>(288.0 / s.width), static_cast<float>(s.height * (1.0 / 512))};
        // Kept from frame to frame as the render pass keeps them, so a scope
        // is timed as a frame pays for it.
        UpdateScopeTables(tables, ctx.heightScale, ctx.samplesPerColumn, s.height, s.width);
        ctx.scopeTables = &tables;
    }
};

using PathsBody = std::function<void(PathsScene&)>;

// The fastest of a few batches of memcpy of the whole frame, in ns.
double MemcpyNs(PathsScene& s) {
    double best = 1e30;
    for (int batch = 0; batch < 20; ++batch) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; ++i) {
            std::memcpy(s.copy.data(), s.frame.data(), s.frame.size() * 4);
            benchmark::ClobberMemory();
        }
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / 50);
    }
    return best;
}

void RunOnPath(benchmark::State& st, const PathsSize& size, SimdPath path, const PathsBody& body) {
    if (!SimdPathAvailable(path)) {
        st.SkipWithError("path not available on this processor");
        return;
    }
    PathsScene scene(size);
    SetSimdPath(path);
    const double copyNs = MemcpyNs(scene);
    int i = 0;
    double bestNs = 1e30;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        // Cleared now and then so additive drawing does not saturate.
        if (i++ % 8 == 0) std::memset(scene.frame.data(), 0, scene.frame.size() * 4);
        const auto c0 = std::chrono::steady_clock::now();
        body(scene);
        benchmark::ClobberMemory();
        const auto c1 = std::chrono::steady_clock::now();
        bestNs = std::min(bestNs, std::chrono::duration<double, std::nano>(c1 - c0).count());
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double callNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(st.iterations());
    st.counters["x_memcpy"] = callNs / copyNs;
    // The fastest call: the steadiest figure on a busy machine.
    st.counters["best_us"] = bestNs / 1000;
    SetSimdPath(BestSimdPath());
}

void RegisterLayerPaths() {
    const int32_t colours[2] = {0x4080FF, 0xFF2010};
    const std::vector<std::pair<std::string, PathsBody>> bodies = {
        {"solid_analyzer", [colours](PathsScene& s) { DrawSolidAnalyzer(s.ctx, s.state.PeakLevels, colours); }},
        {"solid_scope", [colours](PathsScene& s) { DrawSolidScope(s.ctx, s.wave.data(), colours); }},
        {"bass_spin_triangles",
         [colours](PathsScene& s) { DrawBassSpin(s.ctx, s.state.PeakLevels, colours, 1, s.spin); }},
        {"osc_stars", [colours](PathsScene& s) { DrawOscStars(s.ctx, s.wave.data(), colours, s.stars); }},
        {"normal_scope", [colours](PathsScene& s) { DrawNormalScope(s.ctx, s.wave.data(), colours); }},
        {"line_analyzer", [colours](PathsScene& s) { DrawLineAnalyzer(s.ctx, s.state.PeakLevels, colours); }},
        {"flower_scope", [colours](PathsScene& s) { DrawFlowerScope(s.ctx, s.wave.data(), colours, 1); }},
        {"peak_levels", [](PathsScene& s) { UpdatePeakLevels(s.state, s.spectrum.data(), 1); }},
    };
    for (const PathsSize& size : kPathsSizes) {
        const std::string prefix =
            "layer_paths/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/";
        for (const auto& b : bodies) {
            for (SimdPath path : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2}) {
                const PathsBody body = b.second;
                benchmark::RegisterBenchmark((prefix + b.first + "/" + SimdPathName(path)).c_str(),
                                             [size, path, body](benchmark::State& st) {
                                                 RunOnPath(st, size, path, body);
                                             });
            }
        }
    }
}

// Registered before main runs the benchmarks.
const bool kLayerPathsRegistered = (RegisterLayerPaths(), true);

}  // namespace
