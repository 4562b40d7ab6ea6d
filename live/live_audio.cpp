#include "live_audio.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_analysis.h"
#include "audio_input.h"
#include "audio_source.h"
#include "pulse_devices.h"
#include "sample_history.h"

namespace {

using Clock = std::chrono::steady_clock;

enum {
    HISTORY_FRAMES = 1 << 16,
    CAPTURE_CHUNK = 256,     // 5.8 ms: small reads keep the picture close to the sound
    FILE_CHUNK = 1024,
    FILE_READ_AHEAD = 4096,  // frames decoded beyond what the analysis needs
};

int64_t FramesSince(Clock::time_point then, Clock::time_point now, int rate) {
    return std::chrono::duration_cast<std::chrono::microseconds>(now - then).count() * rate /
           1000000;
}

// What the reader thread and the render loop share. The thread holds it
// too, so a reader stuck in a read may be left behind at exit.
struct SharedAudio {
    std::mutex mutex;
    SampleHistory history;
    Clock::time_point lastAppend = Clock::now();
    std::string failure;
    bool ended = false;
    int64_t clockNow = 0;  // paced inputs: the frame the render loop is at
    std::atomic<bool> stop{false}, done{false};

    SharedAudio() { MakeSampleHistory(history, HISTORY_FRAMES); }
    void Append(const int16_t* stereo, size_t frames) {
        std::lock_guard<std::mutex> lock(mutex);
        AppendSampleHistory(history, stereo, frames);
        lastAppend = Clock::now();
    }
};

// Starts body(shared) on a thread; Finish ends it.
class Reader {
public:
    template <class Body>
    void Start(std::shared_ptr<SharedAudio> shared, Body body) {
        thread = std::thread([shared, body] {
            body(*shared);
            shared->done = true;
        });
    }
    // Asks the thread to stop and waits up to waitMs for it; one still
    // blocked in a read after that (a source that sends nothing) is left to
    // end with the process.
    void Finish(SharedAudio& shared, int waitMs) {
        if (!thread.joinable()) return;
        shared.stop = true;
        for (int i = 0; i < waitMs / 10 && !shared.done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (shared.done) thread.join();
        else thread.detach();
    }

private:
    std::thread thread;
};

pa_simple* ConnectCapture(const std::string& device, int& errorCode) {
    const pa_sample_spec format = {PA_SAMPLE_S16LE, STREAM_SAMPLE_RATE, 2};
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    // Without this the server hands over recorded sound in large lumps.
    attr.fragsize = CAPTURE_CHUNK * 4;
    return pa_simple_new(nullptr, "pelm-live", PA_STREAM_RECORD,
                         device.empty() ? nullptr : device.c_str(), "visualization", &format,
                         nullptr, &attr, &errorCode);
}

// Silence by the clock, and a new connection tried about once a second;
// null when stopped first.
pa_simple* Reconnect(SharedAudio& shared, const std::string& device) {
    const std::vector<int16_t> silence(STREAM_SAMPLE_RATE / 50 * 2, 0);
    Clock::time_point last = Clock::now();
    for (int tick = 1; !shared.stop; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const Clock::time_point now = Clock::now();
        shared.Append(silence.data(), std::min<size_t>(silence.size() / 2,
                                                       FramesSince(last, now, STREAM_SAMPLE_RATE)));
        last = now;
        if (tick % 50) continue;
        std::string name = device, why;
        PulseServerView view;
        if (name.empty()) {
            if (!QueryPulseServer(view, why)) continue;
            name = view.defaultMonitor;
        }
        int code = 0;
        if (pa_simple* stream = ConnectCapture(name, code)) {
            std::fprintf(stderr, "pelm-live: the sound server is back\n");
            return stream;
        }
    }
    return nullptr;
}

void RunCapture(SharedAudio& shared, const std::string& device, pa_simple* stream) {
    std::vector<int16_t> chunk(CAPTURE_CHUNK * 2);
    while (!shared.stop) {
        int code = 0;
        if (stream &&
            pa_simple_read(stream, chunk.data(), chunk.size() * sizeof(int16_t), &code) >= 0) {
            shared.Append(chunk.data(), CAPTURE_CHUNK);
            continue;
        }
        if (stream) {
            pa_simple_free(stream);
            stream = nullptr;
            std::fprintf(stderr,
                         "pelm-live: lost the sound server (%s); drawing silence until it comes "
                         "back\n",
                         pa_strerror(code));
        }
        stream = Reconnect(shared, device);
    }
    if (stream) pa_simple_free(stream);
}

// A live recording: the moment heard now is the newest one recorded. When
// the server goes away, silence runs on by the clock until it is back.
class CaptureAudio : public LiveAudio {
public:
    CaptureAudio(const std::string& device, pa_simple* stream)
        : shared(std::make_shared<SharedAudio>()) {
        reader.Start(shared, [device, stream](SharedAudio& s) { RunCapture(s, device, stream); });
    }
    ~CaptureAudio() override { reader.Finish(*shared, 300); }
    int SampleRate() const override { return STREAM_SAMPLE_RATE; }
    std::string Failure() override { return std::string(); }
    bool Window(int16_t* stereo, size_t span, size_t lead) override {
        (void)lead;
        std::lock_guard<std::mutex> lock(shared->mutex);
        // A source whose sound has stopped coming (an idle output's monitor
        // that the server suspends) is silent, not the last sound heard
        // frozen on the screen.
        const Clock::time_point now = Clock::now();
        const int64_t quiet = FramesSince(shared->lastAppend, now, STREAM_SAMPLE_RATE);
        if (quiet > STREAM_SAMPLE_RATE / 4) {
            AppendSampleHistory(shared->history, silence.data(),
                                std::min<size_t>(size_t(quiet), silence.size() / 2));
            shared->lastAppend = now;
        }
        // The newest frame recorded ends the window.
        CopySampleHistory(shared->history, shared->history.endFrame - int64_t(span), span, stereo);
        return true;
    }

private:
    std::shared_ptr<SharedAudio> shared;
    Reader reader;
    const std::vector<int16_t> silence = std::vector<int16_t>(AUDIO_FFT_SIZE * 2, 0);
};

void RunPaced(SharedAudio& shared, AudioSource& source, const std::string& name) {
    std::vector<int16_t> chunk(FILE_CHUNK * 2);
    while (!shared.stop) {
        bool ahead;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            ahead = shared.history.endFrame >= shared.clockNow + FILE_READ_AHEAD + AUDIO_FFT_SIZE;
        }
        if (ahead) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const size_t got = source.Read(chunk.data(), FILE_CHUNK);
        if (got > 0) {
            shared.Append(chunk.data(), got);
            continue;
        }
        if (!source.Finished()) {
            // A pipe with nothing in it yet.
            source.Wait(20);
            continue;
        }
        const std::string error = source.Error();
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.ended = true;
        if (!error.empty()) shared.failure = DescribeInput(name) + ": " + error;
        return;
    }
}

// A file or standard input, played against the clock from the first frame
// drawn; the reader stays a little ahead of what the picture needs.
class PacedAudio : public LiveAudio {
public:
    PacedAudio(std::unique_ptr<AudioSource> input, const std::string& name)
        : shared(std::make_shared<SharedAudio>()), source(std::move(input)) {
        rate = source->SampleRate();
        AudioSource* s = source.get();
        reader.Start(shared, [s, name](SharedAudio& state) { RunPaced(state, *s, name); });
    }
    ~PacedAudio() override {
        // Reads of every input return at once, so the reader always ends.
        reader.Finish(*shared, 1 << 30);
        source->Stop();
    }
    int SampleRate() const override { return rate; }
    std::string Failure() override {
        std::lock_guard<std::mutex> lock(shared->mutex);
        return shared->failure;
    }
    bool Window(int16_t* stereo, size_t span, size_t lead) override {
        if (!started) {
            start = Clock::now();
            started = true;
        }
        const int64_t clockFrame = FramesSince(start, Clock::now(), rate);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->clockNow = clockFrame;
        int64_t now = clockFrame;
        // A pipe fed as it plays (a recorder, a decoder) may lag the clock:
        // show what has arrived rather than silence.
        if (!shared->ended) now = std::min(now, shared->history.endFrame - int64_t(span - lead));
        if (shared->ended && now >= shared->history.endFrame) return false;
        CopySampleHistory(shared->history, now - int64_t(lead), span, stereo);
        return true;
    }

private:
    std::shared_ptr<SharedAudio> shared;
    std::unique_ptr<AudioSource> source;
    Reader reader;
    int rate = STREAM_SAMPLE_RATE;
    bool started = false;
    Clock::time_point start;
};

}  // namespace

std::unique_ptr<LiveAudio> OpenLiveAudio(const LiveAudioRequest& request, std::string& error) {
    if (request.haveInput || request.demo) {
        const std::string name = request.demo ? std::string() : request.input;
        std::unique_ptr<AudioSource> source = OpenAudioInput(name, error);
        if (!source) return nullptr;
        return std::unique_ptr<LiveAudio>(new PacedAudio(std::move(source), name));
    }
    PulseServerView view;
    if (!QueryPulseServer(view, error)) return nullptr;
    std::string device = request.device;
    if (device.empty()) {
        if (view.defaultMonitor.empty()) {
            error = "the sound server has no default output to record; name a source with "
                    "--device (--list-devices lists them)";
            return nullptr;
        }
        device = view.defaultMonitor;
    } else {
        bool known = false;
        for (const PulseSource& s : view.sources) known = known || s.name == device;
        if (!known) {
            error = "no such device '" + device + "' (--list-devices lists them)";
            return nullptr;
        }
    }
    int code = 0;
    pa_simple* stream = ConnectCapture(device, code);
    if (!stream) {
        error = "cannot record from '" + device + "': " + pa_strerror(code);
        return nullptr;
    }
    // A named device is kept across reconnections; the default follows the
    // server's default output.
    return std::unique_ptr<LiveAudio>(new CaptureAudio(request.device, stream));
}
