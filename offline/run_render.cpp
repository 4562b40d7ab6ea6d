#include "run_render.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio_input.h"
#include "child_process.h"
#include "frame_sink.h"
#include "offline_render.h"
#include "progress.h"
#include "sample_history.h"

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

int32_t ClampMs(int64_t ms) { return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms); }

// Audio frame heard at the start of video frame k, split so that a far
// frame cannot overflow.
int64_t FrameAt(int64_t k, int rate, int fps) { return k / fps * rate + k % fps * rate / fps; }

// Outputs that would lose the input, or whose names say another format
// than their option writes.
bool CheckOutputs(const RenderOptions& o, std::string& error) {
    for (const std::string* out : {&o.videoPath, &o.gifPath}) {
        if (o.haveInput && !out->empty() && SameFile(o.input, *out)) {
            error = "'" + *out + "' is the input; choose another name for the output";
            return false;
        }
    }
    if (!o.videoPath.empty() && !VideoContainerFor(o.videoPath)) {
        error = IsGifName(o.videoPath)
                    ? "-o writes a video (.mp4, .mov or .mkv): for '" + o.videoPath + "' use --gif"
                    : "cannot tell the video format of '" + o.videoPath +
                          "': name it .mp4, .mov or .mkv";
        return false;
    }
    if (!o.gifPath.empty() && !IsGifName(o.gifPath)) {
        error = "--gif writes a GIF: name it .gif" +
                (VideoContainerFor(o.gifPath) ? ", or use -o for the video '" + o.gifPath + "'"
                                              : " (not '" + o.gifPath + "')");
        return false;
    }
    return true;
}

// Set before the input opens: a FIFO that nobody writes holds its opening
// up, and Ctrl-C must end that wait too.
void CatchStopSignals() {
    struct sigaction stop = {};
    stop.sa_handler = OnStopSignal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// The video frames to write, [firstFrame, endFrame), counted from the
// start of the audio; endFrame may still be cut short by the audio's end.
struct Cut {
    int64_t firstFrame = 0;
    int64_t endFrame = INT64_MAX;
};

std::string PastTheEnd(const RenderOptions& o, const char* what, int64_t frames, int rate) {
    char text[200];
    std::snprintf(text, sizeof text, "--start %.3f s lies past the end of %s (%.3f s)",
                  o.startMs / 1000.0, what, static_cast<double>(frames) / rate);
    return text;
}

// The exit status when the cut cannot be made (2: --start lies past the
// end of the input), 0 when it can. A looping input (the demo) is one loop
// long: its later loops would look different only because of what came
// before, which a lead-in would have to render all the same.
int PlanCut(const RenderOptions& o, const AudioSource& source, Cut& cut, std::string& error) {
    const int rate = source.SampleRate();
    cut.firstFrame = FrameAt(o.startMs, o.fps, 1000);  // the video frame at the start
    if (o.lengthMs >= 0) cut.endFrame = cut.firstFrame + ScaleRoundingUp(o.lengthMs, o.fps, 1000);
    const int64_t length = source.LengthFrames();
    if (length == 0) {
        error = DescribeInput(o.input) + " holds no audio";
        return 1;
    }
    // Where the input ends, as far as is known before reading it: its
    // length; the demo's one loop; or a container's stated length, which
    // may be off a little, so that a start far past it is refused now
    // rather than after decoding all of it.
    const int64_t loop = length < 0 ? source.LoopFrames() : 0;
    const int64_t end = length > 0 ? length : loop > 0 ? loop : source.ExpectedFrames();
    if (end <= 0) return 0;
    const int64_t endFrame = ScaleRoundingUp(end, o.fps, rate);
    if (cut.firstFrame >= endFrame) {
        error = PastTheEnd(o, loop > 0 ? "the demo tune, which repeats from there" : "the audio", end, rate);
        return 2;
    }
    if (length > 0) cut.endFrame = std::min(cut.endFrame, endFrame);
    // One loop's worth unless a length is given; the tune plays on.
    if (loop > 0 && o.lengthMs < 0) cut.endFrame = cut.firstFrame + endFrame;
    return 0;
}

// Opens every output asked for; on a failure removes those opened.
bool OpenSinks(const RenderOptions& o, int rate, std::vector<std::unique_ptr<FrameSink>>& sinks,
               std::string& error) {
    VideoFormat format;
    format.width = o.width;
    format.height = o.height;
    format.fps = o.fps;
    format.sampleRate = rate;
    format.withAudio = o.withAudio;
    auto add = [&](std::unique_ptr<FrameSink> sink) {
        if (!sink) return false;
        sinks.push_back(std::move(sink));
        return true;
    };
    if ((o.videoPath.empty() || add(OpenVideoSink(o.videoPath, format, error))) &&
        (o.gifPath.empty() || add(OpenGifSink(o.gifPath, format, error))) &&
        (o.framesDir.empty() || add(OpenPngFramesSink(o.framesDir, error))))
        return true;
    for (auto& s : sinks) s->Abort();
    sinks.clear();
    return false;
}

// Everything the render loop carries from frame to frame.
struct RenderJob {
    const RenderOptions& o;
    AudioSource& source;
    int rate;
    Cut cut;
    std::unique_ptr<OfflineRenderer> renderer{new OfflineRenderer};
    SampleHistory history;
    std::vector<int16_t> chunk, window, heard;
    bool ended = false;  // the input has given its last frame
    int failure = 1;     // the exit status if the job fails
    Progress progress;
    int64_t startedMicros = 0, analysisMicros = 0, renderMicros = 0, written = 0;
    std::string error;

    RenderJob(const RenderOptions& o, AudioSource& source, const Cut& cut)
        : o(o), source(source), rate(source.SampleRate()), cut(cut) {}
};

const size_t kChunk = 4096;

void StartJob(RenderJob& job, const VisSettings& settings) {
    const RenderOptions& o = job.o;
    MakeOfflineRenderer(*job.renderer, settings, o.width, o.height);
    // Room for the analysis window and for the sound of a whole video
    // frame, which at a low frame rate is the longer, with a read's
    // overshoot on top.
    const size_t frameAudio = static_cast<size_t>(job.rate / o.fps + 1);
    MakeSampleHistory(job.history,
                      std::max<size_t>(ANALYSIS_SPAN, ANALYSIS_LEAD + frameAudio) + kChunk);
    ResetSampleHistory(job.history, 0);
    job.chunk.resize(kChunk * 2);
    job.window.resize(ANALYSIS_SPAN * 2);
    job.heard.resize(static_cast<size_t>(job.rate / o.fps + 2) * 2);

    int64_t progressEnd = job.cut.endFrame;
    const int64_t expected = job.source.ExpectedFrames();
    if (expected > 0)
        progressEnd = std::min(progressEnd, ScaleRoundingUp(expected, o.fps, job.rate));
    StartProgress(job.progress, o.progress && !o.benchmark,
                  progressEnd == INT64_MAX ? -1
                                           : std::max<int64_t>(progressEnd - job.cut.firstFrame, 1),
                  o.fps);
    job.startedMicros = NowMicros();
}

// Reads until the history holds frame `upTo` or the input ends. False on
// a failed input or a stop signal.
bool ReadAhead(RenderJob& job, int64_t upTo) {
    while (!job.ended && job.history.endFrame < upTo) {
        if (StopSignal) return false;
        const size_t got = job.source.Read(job.chunk.data(), kChunk);
        if (got > 0) {
            AppendSampleHistory(job.history, job.chunk.data(), got);
        } else if (job.source.Finished()) {
            job.ended = true;
            const std::string why = job.source.Error();
            if (!why.empty()) {
                job.error = "cannot read " + DescribeInput(job.o.input) + ": " + why;
                return false;
            }
        } else {
            job.source.Wait(100);
        }
    }
    return true;
}

// The audio frames a video frame shows and plays: from its start to the
// next frame's.
struct FrameAudio {
    int64_t now, next;
};

FrameAudio AudioOfFrame(const RenderJob& job, int64_t k) {
    return {FrameAt(k, job.rate, job.o.fps), FrameAt(k + 1, job.rate, job.o.fps)};
}

// Renders the video frame of `span`, reading the audio it needs first: the
// analysis window and the frame's own sound. False on a failure; `over`
// when the audio ended before the frame.
bool RenderFrameAt(RenderJob& job, const FrameAudio& span, bool& over) {
    const int64_t now = span.now;
    const int64_t needed = std::max(now + (ANALYSIS_SPAN - ANALYSIS_LEAD), span.next);
    if (StopSignal || !ReadAhead(job, needed)) return false;
    over = job.ended && now >= job.history.endFrame;
    if (over) return true;
    OfflineRenderer& r = *job.renderer;
    CopySampleHistory(job.history, now - ANALYSIS_LEAD, ANALYSIS_SPAN, job.window.data());
    const int64_t t0 = NowMicros();
    AnalyzeAudio(r.analyzer, job.window.data(), ANALYSIS_SPAN, ANALYSIS_LEAD, r.audio);
    const int64_t t1 = NowMicros();
    RenderBytes(r, &r.audio.spectrum[0][0], &r.audio.waveform[0][0],
                ClampMs(now * 1000 / job.rate));
    job.analysisMicros += t1 - t0;
    job.renderMicros += NowMicros() - t1;
    return true;
}

// The frames before --start, rendered unseen so that trails and fades
// stand as they would in a full render.
bool RunLeadIn(RenderJob& job) {
    for (int64_t k = 0; k < job.cut.firstFrame; ++k) {
        bool over = false;
        if (!RenderFrameAt(job, AudioOfFrame(job, k), over)) return false;
        if (over) return true;
        UpdateLeadIn(job.progress, k + 1, job.cut.firstFrame);
    }
    return true;
}

bool WriteFrames(RenderJob& job, std::vector<std::unique_ptr<FrameSink>>& sinks) {
    job.progress.startMicros = NowMicros();  // the speed shown counts from here
    for (int64_t k = job.cut.firstFrame; k < job.cut.endFrame; ++k) {
        bool over = false;
        const FrameAudio span = AudioOfFrame(job, k);
        if (!RenderFrameAt(job, span, over)) return false;
        if (over) return true;
        // The sound of this frame runs to the next frame's start, but not
        // past the end of the audio.
        const int64_t audioEnd = job.ended ? std::min(span.next, job.history.endFrame) : span.next;
        const size_t heardFrames = static_cast<size_t>(std::max<int64_t>(audioEnd - span.now, 0));
        CopySampleHistory(job.history, span.now, heardFrames, job.heard.data());
        const FrameView view = RendererView(*job.renderer);
        for (auto& sink : sinks)
            if (!sink->WriteFrame(view, job.heard.data(), heardFrames, job.error)) return false;
        UpdateProgress(job.progress, ++job.written);
    }
    return true;
}

// Lets go of the input and completes the outputs.
bool FinishOutputs(RenderJob& job, std::vector<std::unique_ptr<FrameSink>>& sinks) {
    // A stop signal may have ended the input's reads as if it had ended.
    if (StopSignal) return false;
    // Whatever is left of the input is not wanted: a decoder stopped here
    // has not failed.
    job.source.Stop();
    if (job.written == 0 && job.history.endFrame == 0) {
        job.error = DescribeInput(job.o.input) + " holds no audio";
        return false;
    }
    if (job.written == 0) {
        job.error = PastTheEnd(job.o, "the audio", job.history.endFrame, job.rate);
        job.failure = 2;
        return false;
    }
    for (auto& sink : sinks)
        if (!sink->Finish(job.error)) return false;
    return true;
}

// Frames per second and multiples of real time: everything (reading or
// decoding the audio included), the analysis, the render pass.
void ReportSpeed(const RenderJob& job) {
    const RenderOptions& o = job.o;
    auto perSecond = [&](int64_t micros) { return micros > 0 ? job.written * 1e6 / micros : 0.0; };
    const double all = perSecond(NowMicros() - job.startedMicros),
                 analysis = perSecond(job.analysisMicros), pass = perSecond(job.renderMicros),
                 both = perSecond(job.analysisMicros + job.renderMicros);
    std::printf("%dx%d, %lld frames at %d fps: %.0f frames/s = %.1fx real time in all; "
                "analysis and render %.1fx; analysis alone %.1fx, render pass alone %.1fx\n",
                o.width, o.height, static_cast<long long>(job.written), o.fps, all, all / o.fps,
                both / o.fps, analysis / o.fps, pass / o.fps);
}

int Interrupted() {
    Complain("interrupted; the unfinished output was removed");
    return 128 + StopSignal;
}

}  // namespace

int RunRender(const RenderOptions& o) {
    std::string error;
    VisSettings settings;
    if (!ResolveSettings(o, settings, error) || !CheckOutputs(o, error)) {
        Complain(error);
        return 2;
    }
    CatchStopSignals();
    std::unique_ptr<AudioSource> source = OpenAudioInput(o.input, error);
    if (StopSignal) return Interrupted();
    if (!source) {
        Complain(error);
        return 1;
    }
    Cut cut;
    if (const int status = PlanCut(o, *source, cut, error)) {
        Complain(error);
        return status;
    }
    std::vector<std::unique_ptr<FrameSink>> sinks;
    if (!OpenSinks(o, source->SampleRate(), sinks, error)) {
        Complain(error);
        return 1;
    }

    RenderJob job(o, *source, cut);
    StartJob(job, settings);
    const bool done = RunLeadIn(job) && WriteFrames(job, sinks) && FinishOutputs(job, sinks);
    EndProgress(job.progress, job.written);
    if (!done) {
        source->Stop();
        for (auto& sink : sinks) sink->Abort();
        if (StopSignal) return Interrupted();
        Complain(job.error);
        return job.failure;
    }
    if (o.benchmark) ReportSpeed(job);
    return 0;
}
