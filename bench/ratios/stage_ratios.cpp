// Each per-pixel stage and a whole default render call, per frame size and
// instruction set, as a ratio to a memcpy of the same frame timed in the
// same run, and the call's levels and layers on their own in microseconds. Plain C++ with a clock, so the same program runs natively and
// as 32-bit Windows code under Wine. It reports; it never fails.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render/blur_paths.h"
#include "render/blur_wave.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "render/render_pass.h"
#include "render/simd_path.h"
#include "render/zoom_plan.h"

namespace {

struct FrameSize {
    int32_t width, height, pitch;
};

// Little Vis, the player's own size, doubled, and the full-screen sizes.
const FrameSize kSizes[] = {{81, 24, 84},    {275, 116, 276}, {550, 232, 552},
                            {640, 480, 640}, {800, 600, 800}, {1024, 768, 1024}};

enum { AUDIO_BLOCKS = 16, ROUNDS = 9 };

struct Audio {
    uint8_t spectrum[AUDIO_BLOCKS][PEAK_LEVEL_COUNT];
    int8_t waveform[AUDIO_BLOCKS][PEAK_LEVEL_COUNT];
    Audio() {
        for (int b = 0; b < AUDIO_BLOCKS; ++b) {
            for (int i = 0; i < PEAK_LEVEL_COUNT; ++i) {
                const int bin = i % 576;
                const double t = b * 0.37 + bin * 0.05;
                spectrum[b][i] = uint8_t(std::fabs(std::sin(t)) * 255.0 * (576 - bin) / 576.0);
                waveform[b][i] = int8_t(std::sin(t * 3.0 + i / 576) * 120.0);
            }
        }
    }
};

struct Scene {
    RenderState state = InitialRenderState();
    VisSettings settings = DefaultSettings();
    std::vector<uint32_t> frame, feedback, copy;
    FrameView view;

    explicit Scene(const FrameSize& size) {
        state.FrameWidth = size.width;
        state.FrameHeight = size.height;
        frame.resize(size_t(size.pitch) * size.height);
        copy.resize(frame.size());
        feedback.resize(size_t(size.width) * size.height);
        state.FeedbackBuffer = feedback.data();
        state.zoomPlan = MakeZoomPlan(size.width, size.height);
        BuildLevelTable(state);
        BuildFadeTable(state, settings);  // the defaults: "Slower Fade", Blur
        uint32_t s = 12345;
        for (uint32_t& p : frame) {
            s = s * 1664525u + 1013904223u;
            p = s >> 8;
        }
        view = StateFrame(state, frame.data(), size.pitch);
    }
    ~Scene() { FreeZoomPlan(state.zoomPlan); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

using Clock = std::chrono::steady_clock;

// The fastest of several rounds, per call, in microseconds: the least
// disturbed by other work on a shared machine.
template <typename Body>
double MicrosPerCall(int calls, Body body) {
    double best = 1e30;
    for (int r = 0; r < ROUNDS; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < calls; ++i) body(i);
        const std::chrono::duration<double, std::micro> took = Clock::now() - start;
        best = std::min(best, took.count() / calls);
    }
    return best;
}

volatile uint32_t sink;

void ReportSize(const FrameSize& size, const Audio& audio, const std::vector<SimdPath>& paths) {
    Scene scene(size);
    // About a millisecond of copying per round.
    const int calls = std::max(4, int(300000 / (size.pitch * size.height)));
    for (SimdPath path : paths) {
        SetSimdPath(path);
        const double copy = MicrosPerCall(calls, [&](int) {
            std::memcpy(scene.copy.data(), scene.frame.data(), scene.frame.size() * 4);
            sink = scene.copy[scene.copy.size() / 2];
        });
        const double fade = MicrosPerCall(calls, [&](int) { FadeFrame(scene.state, scene.view); });
        const double zoom =
            MicrosPerCall(calls, [&](int) { ZoomFeedback(scene.state, scene.view); });
        const double blur = MicrosPerCall(calls, [&](int) { BlurFrame(scene.state, scene.view); });
        auto frameWith = [&](const VisSettings& settings) {
            return MicrosPerCall(calls, [&](int i) {
                const int b = i % AUDIO_BLOCKS;
                RenderFrame(scene.state, settings, audio.spectrum[b], audio.waveform[b],
                            scene.frame.data(), scene.view.pitch);
            });
        };
        const double whole = frameWith(scene.settings);
        // The blur on what a default frame draws, not noise: restored from
        // a copy before each call, the same restore timed alone taken off.
        const std::vector<uint32_t> picture = scene.frame;
        const double restoreAndBlur = MicrosPerCall(calls, [&](int) {
            std::memcpy(scene.frame.data(), picture.data(), picture.size() * 4);
            BlurFrame(scene.state, scene.view);
        });
        const double restore = MicrosPerCall(calls, [&](int) {
            std::memcpy(scene.frame.data(), picture.data(), picture.size() * 4);
            sink = scene.frame[scene.frame.size() / 2];
        });
        const double blurPicture = std::max(restoreAndBlur - restore, 0.0);
        // How often a lane's guess had not died out by its segment: the
        // share of the picture's pixels the seam repair worked again.
        BlurSpeculationControl().repaired = 0;
        std::memcpy(scene.frame.data(), picture.data(), picture.size() * 4);
        BlurFrame(scene.state, scene.view);
        const double repaired =
            100.0 * BlurSpeculationControl().repaired / (double(size.width) * size.height);
        // The same frame with the plain fade in the blur's place: what the
        // levels and layers cost beside a stage that is close to a copy.
        VisSettings faded = scene.settings;
        faded.Osc_Fadeblur = 0;
        const double layers = frameWith(faded) - fade;
        std::printf("%5dx%-4d %-6s %9.2f %7.2fx %7.2fx %7.2fx %7.2fx %8.3f %9.1f %7.2fx %9.1f\n",
                    size.width, size.height, SimdPathName(path), copy, fade / copy, zoom / copy,
                    blur / copy, blurPicture / copy, repaired, whole, whole / copy, layers);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<SimdPath> paths;
    for (SimdPath p : {SIMD_SCALAR, SIMD_SSE2, SIMD_AVX2})
        if (SimdPathAvailable(p)) paths.push_back(p);
    // --rows: the blur row by row only, without the wave of rows, to set
    // the two side by side.
    int sizeArgs = 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--rows") == 0) BlurWaveControl() = WAVE_NONE;
        else ++sizeArgs;
    }
    const Audio* audio = new Audio;
    const char* const uses[] = {"rows only", "wave on padded rows", "wave on all rows"};
    std::printf("blur: %s\n", uses[BlurWaveControl()]);
    std::printf("best path on this processor: %s\n", SimdPathName(BestSimdPath()));
    std::printf("%-10s %-6s %9s %8s %8s %8s %8s %8s %9s %8s %9s\n", "size", "path", "memcpy us",
                "fade", "zoom", "blur", "blur pic", "repair %", "frame us", "frame", "layers us");
    for (const FrameSize& size : kSizes) {
        // Optional filter: only the sizes named, as WxH.
        bool wanted = sizeArgs == 0;
        for (int a = 1; a < argc; ++a) {
            char name[32];
            std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
            wanted = wanted || std::strcmp(argv[a], name) == 0;
        }
        if (wanted) ReportSize(size, *audio, paths);
    }
    delete audio;
    return 0;
}
