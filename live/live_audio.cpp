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

// Base of both inputs: a reader thread appends, the render loop copies.
class ThreadedAudio : public LiveAudio {
public:
    ~ThreadedAudio() override { StopReader(); }
    std::string Failure() override {
        std::lock_guard<std::mutex> lock(mutex);
        return failure;
    }

protected:
    ThreadedAudio() { MakeSampleHistory(history, HISTORY_FRAMES); }
    void StartReader() { reader = std::thread([this] { Run(); }); }
    void StopReader() {
        stop = true;
        if (reader.joinable()) reader.join();
    }
    virtual void Run() = 0;
    void Append(const int16_t* stereo, size_t frames) {
        std::lock_guard<std::mutex> lock(mutex);
        AppendSampleHistory(history, stereo, frames);
    }

    std::mutex mutex;
    SampleHistory history;
    std::string failure;
    bool ended = false;
    std::atomic<bool> stop{false};

private:
    std::thread reader;
};

// A live recording: the moment heard now is the newest one recorded. When
// the server goes away, silence runs on by the clock until it is back.
class CaptureAudio : public ThreadedAudio {
public:
    CaptureAudio(const std::string& device, pa_simple* stream) : device(device), stream(stream) {
        StartReader();
    }
    ~CaptureAudio() override {
        StopReader();
        if (stream) pa_simple_free(stream);
    }
    int SampleRate() const override { return STREAM_SAMPLE_RATE; }
    bool Window(int16_t* stereo, size_t span, size_t lead) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The newest frame recorded ends the window.
        (void)lead;
        CopySampleHistory(history, history.endFrame - int64_t(span), span, stereo);
        return true;
    }

    static pa_simple* Connect(const std::string& device, int& errorCode) {
        const pa_sample_spec spec = {PA_SAMPLE_S16LE, STREAM_SAMPLE_RATE, 2};
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        // Without this the server hands over recorded sound in large lumps.
        attr.fragsize = CAPTURE_CHUNK * 4;
        return pa_simple_new(nullptr, "pelm-live", PA_STREAM_RECORD,
                             device.empty() ? nullptr : device.c_str(), "visualization", &spec,
                             nullptr, &attr, &errorCode);
    }

private:
    void Run() override {
        std::vector<int16_t> chunk(CAPTURE_CHUNK * 2);
        while (!stop) {
            int code = 0;
            if (stream &&
                pa_simple_read(stream, chunk.data(), chunk.size() * sizeof(int16_t), &code) >= 0) {
                Append(chunk.data(), CAPTURE_CHUNK);
                continue;
            }
            if (stream) {
                pa_simple_free(stream);
                stream = nullptr;
                std::fprintf(stderr,
                             "pelm-live: lost the sound server (%s); drawing silence until it "
                             "comes back\n",
                             pa_strerror(code));
            }
            Reconnect();
        }
    }

    // Silence by the clock, and a new connection tried about once a second.
    void Reconnect() {
        const std::vector<int16_t> silence(STREAM_SAMPLE_RATE / 50 * 2, 0);
        Clock::time_point last = Clock::now();
        for (int tick = 1; !stop; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const Clock::time_point now = Clock::now();
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            last = now;
            Append(silence.data(), std::min<size_t>(silence.size() / 2,
                                                    size_t(elapsed * STREAM_SAMPLE_RATE / 1000000)));
            if (tick % 50) continue;
            std::string name = device, why;
            PulseServerView view;
            if (name.empty()) {
                if (!QueryPulseServer(view, why)) continue;
                name = view.defaultMonitor;
            }
            int code = 0;
            stream = Connect(name, code);
            if (stream) {
                std::fprintf(stderr, "pelm-live: the sound server is back\n");
                return;
            }
        }
    }

    std::string device;
    pa_simple* stream;
};

// A file or standard input, played against the clock from the first frame
// drawn; the reader stays a little ahead of what the picture needs.
class PacedAudio : public ThreadedAudio {
public:
    PacedAudio(std::unique_ptr<AudioSource> source, std::string name)
        : source(std::move(source)), name(std::move(name)) {
        rate = this->source->SampleRate();
        StartReader();
    }
    ~PacedAudio() override {
        StopReader();
        source->Stop();
    }
    int SampleRate() const override { return rate; }
    bool Window(int16_t* stereo, size_t span, size_t lead) override {
        if (!started) {
            start = Clock::now();
            started = true;
        }
        const int64_t clockFrame =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() *
            rate / 1000000;
        std::lock_guard<std::mutex> lock(mutex);
        clockNow = clockFrame;
        int64_t now = clockFrame;
        // A pipe fed as it plays (a recorder, a decoder) may lag the clock:
        // show what has arrived rather than silence.
        if (!ended) now = std::min(now, history.endFrame - int64_t(span - lead));
        if (ended && now >= history.endFrame) return false;
        CopySampleHistory(history, now - int64_t(lead), span, stereo);
        return true;
    }

private:
    void Run() override {
        std::vector<int16_t> chunk(FILE_CHUNK * 2);
        while (!stop) {
            bool ahead;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ahead = history.endFrame >= clockNow + FILE_READ_AHEAD + AUDIO_FFT_SIZE;
            }
            if (ahead) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const size_t got = source->Read(chunk.data(), FILE_CHUNK);
            if (got > 0) {
                Append(chunk.data(), got);
                continue;
            }
            if (!source->Finished()) {
                // A pipe with nothing in it yet.
                source->Wait(20);
                continue;
            }
            const std::string error = source->Error();
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            if (!error.empty()) failure = DescribeInput(name) + ": " + error;
            return;
        }
    }

    std::unique_ptr<AudioSource> source;
    std::string name;
    int rate = STREAM_SAMPLE_RATE;
    bool started = false;
    Clock::time_point start;
    int64_t clockNow = 0;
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
    pa_simple* stream = CaptureAudio::Connect(device, code);
    if (!stream) {
        error = "cannot record from '" + device + "': " + pa_strerror(code);
        return nullptr;
    }
    // A named device is kept across reconnections; the default follows the
    // server's default output.
    return std::unique_ptr<LiveAudio>(new CaptureAudio(request.device, stream));
}
