// Each post-processing stage, each layer and a whole render call at the
// frame sizes users see, each beside a memcpy of the same frame: the floor
// that a stage touching every pixel cannot beat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/layers.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/render_pass.h"

namespace {

struct FrameSize {
    int32_t width, height, pitch;
};

// Little Vis, the player's own size, doubled, and the largest full screen.
const FrameSize kSizes[] = {{81, 24, 84}, {275, 116, 276}, {550, 232, 552}, {800, 600, 800}};

enum { AUDIO_BLOCKS = 16 };

// A few blocks of moving audio, made once, so layers draw real shapes.
struct Audio {
    std::vector<uint8_t> spectrum[AUDIO_BLOCKS];
    std::vector<int8_t> waveform[AUDIO_BLOCKS];
    Audio() {
        for (int b = 0; b < AUDIO_BLOCKS; ++b) {
            spectrum[b].resize(PEAK_LEVEL_COUNT);
            waveform[b].resize(2 * 576);
            for (int i = 0; i < 2 * 576; ++i) {
                const int bin = i % 576;
                const double t = b * 0.37 + bin * 0.05;
                spectrum[b][i] = static_cast<uint8_t>(
                    std::fabs(std::sin(t)) * 255.0 * (576 - bin) / 576.0);
                waveform[b][i] = static_cast<int8_t>(std::sin(t * 3.0 + i / 576) * 120.0);
            }
        }
    }
};
const Audio& SharedAudio() {
    static const Audio audio;
    return audio;
}

struct Scene {
    RenderState state = InitialRenderState();
    VisSettings settings = DefaultSettings();
    std::vector<uint32_t> frame, feedback, copy;
    int32_t pitch;

    explicit Scene(const FrameSize& size) : pitch(size.pitch) {
        state.FrameWidth = size.width;
        state.FrameHeight = size.height;
        frame.resize(static_cast<size_t>(size.pitch) * size.height);
        copy.resize(frame.size());
        feedback.resize(static_cast<size_t>(size.width) * size.height);
        state.FeedbackBuffer = feedback.data();
        BuildLevelTable(state);
        settings.Osc_Fadeout = 8;
        BuildFadeTable(state, settings);
        uint32_t s = 12345;
        for (uint32_t& p : frame) {
            s = s * 1664525u + 1013904223u;
            p = s >> 8;
        }
    }
    LayerContext context() {
        LayerContext ctx;
        ctx.frame = StateFrame(state, frame.data(), pitch);
        ctx.colorShift = 1;
        ctx.samplesPerColumn = static_cast<float>(288.0 / state.FrameWidth);
        ctx.heightScale = static_cast<float>(state.FrameHeight * (1.0 / 512));
        return ctx;
    }
};

using Body = std::function<void(Scene&, int iteration)>;

void Run(benchmark::State& st, const FrameSize& size, const Body& body) {
    Scene scene(size);
    int iteration = 0;
    for (auto _ : st) {
        body(scene, iteration++);
        benchmark::DoNotOptimize(scene.frame.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * scene.frame.size() * 4);
}

void RenderCall(Scene& s, int i, int32_t effectMask) {
    const Audio& a = SharedAudio();
    s.settings.Osc_Mode = effectMask;
    RenderFrame(s.state, s.settings, a.spectrum[i % AUDIO_BLOCKS].data(),
                a.waveform[i % AUDIO_BLOCKS].data(), s.frame.data(), s.pitch);
}

// Layers draw onto a frame that is cleared now and then, so additive
// drawing does not saturate into a different workload.
void Layer(Scene& s, int i, const std::function<void(Scene&, const LayerContext&, int)>& draw) {
    if (i % 8 == 0) std::memset(s.frame.data(), 0, s.frame.size() * 4);
    UpdatePeakLevels(s.state, SharedAudio().spectrum[i % AUDIO_BLOCKS].data(), 1);
    draw(s, s.context(), i % AUDIO_BLOCKS);
}

const int8_t* Wave(int block) { return SharedAudio().waveform[block].data(); }

void RegisterAll() {
    const std::vector<std::pair<std::string, Body>> bodies = {
        {"memcpy",
         [](Scene& s, int) { std::memcpy(s.copy.data(), s.frame.data(), s.frame.size() * 4); }},
        {"fade", [](Scene& s, int) { FadeFrame(s.state, StateFrame(s.state, s.frame.data(), s.pitch)); }},
        {"blur", [](Scene& s, int) { BlurFrame(s.state, StateFrame(s.state, s.frame.data(), s.pitch)); }},
        {"zoom", [](Scene& s, int) { ZoomFeedback(s.state, StateFrame(s.state, s.frame.data(), s.pitch)); }},
        {"clear", [](Scene& s, int) { ClearFrame(s.state, s.settings, StateFrame(s.state, s.frame.data(), s.pitch)); }},
        {"render/defaults", [](Scene& s, int i) { RenderCall(s, i, DefaultSettings().Osc_Mode); }},
        {"render/all_layers", [](Scene& s, int i) { RenderCall(s, i, 0x1FF & ~EFFECT_TIME_DISPLAY); }},
        {"layer/bass_spin",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int) {
                 DrawBassSpin(c, s.state.PeakLevels, s.settings.Osc_Colors[COLORS_BASS_SPIN],
                              s.settings.BS_mode, s.state.bassSpin);
             });
         }},
        {"layer/osc_stars",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int b) {
                 DrawOscStars(c, Wave(b), s.settings.Osc_Colors[COLORS_OSC_STARS], s.state.stars);
             });
         }},
        {"layer/solid_scope",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int b) {
                 DrawSolidScope(c, Wave(b), s.settings.Osc_Colors[COLORS_SOLID_SCOPE]);
             });
         }},
        {"layer/normal_scope",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int b) {
                 DrawNormalScope(c, Wave(b), s.settings.Osc_Colors[COLORS_NORMAL_SCOPE]);
             });
         }},
        {"layer/solid_analyzer",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int) {
                 DrawSolidAnalyzer(c, s.state.PeakLevels, s.settings.Osc_Colors[COLORS_SOLID_ANALYZER]);
             });
         }},
        {"layer/line_analyzer",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int) {
                 DrawLineAnalyzer(c, s.state.PeakLevels, s.settings.Osc_Colors[COLORS_LINE_ANALYZER]);
             });
         }},
        {"layer/flower_scope",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int b) {
                 DrawFlowerScope(c, Wave(b), s.settings.Osc_Colors[COLORS_FLOWER_SCOPE],
                                 s.settings.Osc_FlowComplex);
             });
         }},
        {"layer/spectrum_radar",
         [](Scene& s, int i) {
             Layer(s, i, [](Scene& s, const LayerContext& c, int) {
                 DrawSpectrumRadar(c, s.state.PeakLevels, s.settings.Osc_Colors[COLORS_SPECTRUM_RADAR],
                                   s.state.radar);
             });
         }},
    };
    for (const FrameSize& size : kSizes) {
        const std::string prefix = std::to_string(size.width) + "x" + std::to_string(size.height) + "/";
        for (const auto& b : bodies) {
            const Body body = b.second;
            benchmark::RegisterBenchmark((prefix + b.first).c_str(),
                                         [size, body](benchmark::State& st) { Run(st, size, body); });
        }
    }
    benchmark::RegisterBenchmark("peak_levels", [](benchmark::State& st) {
        RenderState state = InitialRenderState();
        BuildLevelTable(state);
        int i = 0;
        for (auto _ : st) {
            UpdatePeakLevels(state, SharedAudio().spectrum[i++ % AUDIO_BLOCKS].data(), 1);
            benchmark::DoNotOptimize(state.PeakLevels);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
