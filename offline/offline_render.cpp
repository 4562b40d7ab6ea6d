#include "offline_render.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "audio_source.h"
#include "child_process.h"
#include "demo_tune.h"
#include "frame_sink.h"
#include "preset.h"
#include "progress.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "sample_history.h"
#include "time_text.h"

namespace {

void OnStopSignal(int sig) { StopSignal = sig; }

void Complain(const std::string& message) {
    std::fprintf(stderr, "pelm-render: %s\n", message.c_str());
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int32_t ClampMs(int64_t ms) {
    if (ms > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(ms);
}

// Audio frame heard at the start of video frame k.
int64_t FrameAt(int64_t k, int rate, int fps) { return k * rate / fps; }

}  // namespace

int64_t ScaleRoundingUp(int64_t value, int64_t num, int64_t den) {
    // Split so that hours of input at a high rate cannot overflow.
    return value / den * num + (value % den * num + den - 1) / den;
}

void MakeOfflineRenderer(OfflineRenderer& r, const VisSettings& settings, int width, int height) {
    r.state = InitialRenderState();
    BuildLevelTable(r.state);
    r.settings = settings;
    BuildFadeTable(r.state, r.settings);
    r.state.FrameWidth = width;
    r.state.FrameHeight = height;
    r.state.TextHeight = TIME_FONT_HEIGHT;
    r.pitch = (width + 3) & ~3;
    // A new surface starts black, the feedback copy zero-filled.
    r.pixels.assign(static_cast<size_t>(r.pitch) * height, 0);
    r.feedback.assign(static_cast<size_t>(width) * height, 0);
    r.state.FeedbackBuffer = r.feedback.data();
    MakeAudioAnalyzer(r.analyzer);
}

FrameView RendererView(OfflineRenderer& r) {
    return FrameView{r.pixels.data(), r.pitch, r.state.FrameWidth, r.state.FrameHeight};
}

RenderOutcome RenderBytes(OfflineRenderer& r, const uint8_t* spectrum, const int8_t* waveform,
                          int32_t positionMs) {
    const RenderOutcome outcome =
        RenderFrame(r.state, r.settings, spectrum, waveform, r.pixels.data(), r.pitch);
    if (outcome == RENDER_DRAWN && (r.settings.Osc_Mode & EFFECT_TIME_DISPLAY))
        DrawTimeText(RendererView(r), r.settings.TimeDisp_Mode, r.settings.TimeDisp_Color,
                     positionMs);
    return outcome;
}

RenderOutcome RenderMoment(OfflineRenderer& r, const int16_t* window, int32_t positionMs) {
    AnalyzeAudio(r.analyzer, window, ANALYSIS_SPAN, ANALYSIS_LEAD, r.audio);
    return RenderBytes(r, &r.audio.spectrum[0][0], &r.audio.waveform[0][0], positionMs);
}

bool ResolveSettings(const RenderOptions& options, VisSettings& settings, std::string& error) {
    settings = DefaultSettings();
    if (!options.presetPath.empty() && !LoadPresetFile(options.presetPath, settings, error))
        return false;
    for (const std::string& a : options.assignments)
        if (!ApplySettingAssignment(a, settings, error)) return false;
    return true;
}

int RunRender(const RenderOptions& o) {
    std::string error;
    VisSettings settings;
    if (!ResolveSettings(o, settings, error)) {
        Complain(error);
        return 2;
    }

    // The demo tune loops for ever: one loop's worth from --start unless a
    // length is given.
    const int64_t demoMs = o.startMs + (o.lengthMs >= 0 ? o.lengthMs : 30000);
    const int64_t demoFrames = ScaleRoundingUp(demoMs, DEMO_SAMPLE_RATE, 1000);
    std::unique_ptr<AudioSource> source =
        OpenAudioSource(o.haveInput ? o.input : std::string(), demoFrames, error);
    if (!source) {
        Complain(error);
        return 1;
    }
    const int rate = source->SampleRate();
    const int64_t length = source->LengthFrames();

    // Video frames to write: [firstFrame, endFrame), counted from the start
    // of the audio; endFrame may be cut short by the audio's end.
    const int64_t firstFrame = o.startMs * o.fps / 1000;
    int64_t endFrame =
        o.lengthMs >= 0 ? firstFrame + ScaleRoundingUp(o.lengthMs, o.fps, 1000) : INT64_MAX;
    if (length >= 0) {
        const int64_t audioFrames = ScaleRoundingUp(length, o.fps, rate);
        if (length == 0) {
            Complain("'" + o.input + "' holds no audio");
            return 1;
        }
        if (firstFrame >= audioFrames) {
            char text[160];
            std::snprintf(text, sizeof text, "--start %.3f s lies past the end of the audio (%.3f s)",
                          o.startMs / 1000.0, static_cast<double>(length) / rate);
            Complain(text);
            return 2;
        }
        if (audioFrames < endFrame) endFrame = audioFrames;
    }

    // Writing over the input would lose it when the render ends.
    for (const std::string* out : {&o.videoPath, &o.gifPath}) {
        if (o.haveInput && !out->empty() && SameFile(o.input, *out)) {
            Complain("'" + *out + "' is the input; choose another name for the output");
            return 2;
        }
    }

    VideoFormat format;
    format.width = o.width;
    format.height = o.height;
    format.fps = o.fps;
    format.sampleRate = rate;
    format.withAudio = o.withAudio;
    std::vector<std::unique_ptr<FrameSink>> sinks;
    auto abortAll = [&] {
        for (auto& s : sinks) s->Abort();
    };
    if (!o.videoPath.empty()) sinks.push_back(OpenVideoSink(o.videoPath, format, error));
    if (sinks.empty() || sinks.back()) {
        if (!o.gifPath.empty()) sinks.push_back(OpenGifSink(o.gifPath, format, error));
    }
    if (sinks.empty() || sinks.back()) {
        if (!o.framesDir.empty()) sinks.push_back(OpenPngFramesSink(o.framesDir, error));
    }
    if (!sinks.empty() && !sinks.back()) {
        sinks.pop_back();
        abortAll();
        Complain(error);
        return 1;
    }

    struct sigaction stop = {};
    stop.sa_handler = OnStopSignal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<OfflineRenderer> renderer(new OfflineRenderer);
    MakeOfflineRenderer(*renderer, settings, o.width, o.height);

    SampleHistory history;
    MakeSampleHistory(history, 16384);
    ResetSampleHistory(history, 0);
    const size_t kChunk = 4096;
    std::vector<int16_t> chunk(kChunk * 2), window(ANALYSIS_SPAN * 2);
    std::vector<int16_t> heard(static_cast<size_t>(rate / o.fps + 2) * 2);
    bool ended = false;

    Progress progress;
    int64_t progressEnd = endFrame;
    const int64_t expected = source->ExpectedFrames();
    if (expected > 0) progressEnd = std::min(progressEnd, ScaleRoundingUp(expected, o.fps, rate));
    StartProgress(progress, o.progress && !o.benchmark,
                  progressEnd == INT64_MAX ? -1 : std::max<int64_t>(progressEnd - firstFrame, 1),
                  o.fps);
    const int64_t started = NowMicros();
    int64_t analysisMicros = 0, renderMicros = 0, written = 0;
    bool failed = false;
    for (int64_t k = 0; k < endFrame; ++k) {
        if (StopSignal) {
            failed = true;
            break;
        }
        const int64_t now = FrameAt(k, rate, o.fps);
        const int64_t next = FrameAt(k + 1, rate, o.fps);
        while (!ended && history.endFrame < now + (ANALYSIS_SPAN - ANALYSIS_LEAD)) {
            size_t got = 0;
            if (!source->Read(chunk.data(), kChunk, got, error)) {
                failed = true;
                break;
            }
            if (got == 0) ended = true;
            else AppendSampleHistory(history, chunk.data(), got);
        }
        if (failed || (ended && now >= history.endFrame)) break;

        CopySampleHistory(history, now - ANALYSIS_LEAD, ANALYSIS_SPAN, window.data());
        const int64_t t0 = NowMicros();
        AnalyzeAudio(renderer->analyzer, window.data(), ANALYSIS_SPAN, ANALYSIS_LEAD,
                     renderer->audio);
        const int64_t t1 = NowMicros();
        RenderBytes(*renderer, &renderer->audio.spectrum[0][0], &renderer->audio.waveform[0][0],
                    ClampMs(now * 1000 / rate));
        analysisMicros += t1 - t0;
        renderMicros += NowMicros() - t1;
        if (k < firstFrame) {
            UpdateLeadIn(progress, k + 1, firstFrame);
            continue;
        }
        // The speed shown counts from the first frame written.
        if (k == firstFrame) progress.startMicros = NowMicros();

        // The sound of this frame runs to the next frame's start, but not
        // past the end of the audio.
        const int64_t audioEnd = ended && next > history.endFrame ? history.endFrame : next;
        const size_t heardFrames = static_cast<size_t>(audioEnd > now ? audioEnd - now : 0);
        CopySampleHistory(history, now, heardFrames, heard.data());
        const FrameView view = RendererView(*renderer);
        for (auto& sink : sinks) {
            if (!sink->WriteFrame(view, heard.data(), heardFrames, error)) {
                failed = true;
                break;
            }
        }
        if (failed) break;
        ++written;
        UpdateProgress(progress, written);
    }
    if (!failed && !source->Finish(error)) failed = true;
    if (!failed && written == 0) {
        failed = true;
        const std::string what = o.input == "-" ? "standard input" : "'" + o.input + "'";
        error = history.endFrame == 0 ? what + " holds no audio"
                                      : "no frames to write: the audio ends before --start";
    }
    if (!failed) {
        for (auto& sink : sinks) {
            if (!sink->Finish(error)) {
                failed = true;
                break;
            }
        }
    }
    EndProgress(progress, written);
    if (failed) {
        abortAll();
        if (StopSignal) error = "interrupted; the unfinished output was removed";
        Complain(error);
        return StopSignal ? 128 + StopSignal : 1;
    }

    if (o.benchmark) {
        // Frames per second and multiples of real time: everything (reading
        // or decoding the audio included), the analysis, the render pass.
        auto rate = [&](int64_t micros) { return micros > 0 ? written * 1e6 / micros : 0.0; };
        const double all = rate(NowMicros() - started), analysis = rate(analysisMicros),
                     pass = rate(renderMicros), both = rate(analysisMicros + renderMicros);
        std::printf("%dx%d, %lld frames at %d fps: %.0f frames/s = %.1fx real time in all; "
                    "analysis and render %.1fx; analysis alone %.1fx, render pass alone %.1fx\n",
                    o.width, o.height, static_cast<long long>(written), o.fps, all, all / o.fps,
                    both / o.fps, analysis / o.fps, pass / o.fps);
    }
    return 0;
}
