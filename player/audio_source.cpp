/*
 * Implements the sources behind AudioSource. The WAV file and the demo tune keep a frame position
 * and produce sound on the caller's thread when read. A stream has a reader thread instead:
 * ReadStream fills the ring in StreamShared and StreamSource::Read drains it. One mutex guards the
 * ring, its counters and the end flags, while two condition variables announce room and data. Stop
 * raises `quitting`, after which neither side moves more sound.
 */
#include "audio_source.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "demo_tune.h"
#include "file_input.h"
#include "utf8_file.h"
#include "wav_reader.h"

namespace {

// The position lives in `next` and is passed to each decode, so seeking only changes a number.
// Open must have succeeded before the other methods mean anything.
class WavSource : public AudioSource {
public:
    bool Open(const std::string& path, std::string& error) {
        name = BaseName(path);
        if (!file.Open(path, error)) return false;
        return ReadWavFormat(file, format, error);
    }
    int SampleRate() const override { return format.sampleRate; }
    int64_t LengthFrames() const override { return int64_t(format.frameCount); }
    bool CanSeek() const override { return true; }
    void Seek(int64_t frame) override {
        // Clamped to the file: -5 becomes 0, and anything past the end becomes the length, where
        // Finished is true at once.
        next = uint64_t(std::max<int64_t>(0, std::min<int64_t>(frame, LengthFrames())));
        // Lets reading resume from another place after a failed read.
        failed = false;
    }
    size_t Read(int16_t* stereo, size_t count) override {
        if (failed) return 0;
        // A short count at the true end is no failure: in a file of 1000 frames, a read of 256 at
        // 900 gives 100 and reaches 1000. Had it given 60, 960 would fall short and set failed,
        // with those 60 still returned.
        const size_t n = DecodeWavFrames(file, format, next, count, stereo);
        // A read that fails inside the data (the file shrank under us) ends it.
        if (n < count && next + n < format.frameCount) failed = true;
        next += n;
        return n;
    }
    bool Finished() const override { return failed || next >= format.frameCount; }
    std::string Error() const override {
        return failed ? "the file ends early or a read failed" : std::string();
    }
    std::string Title() const override { return name; }

private:
    FileByteInput file;
    WavFormat format;
    uint64_t next = 0;
    bool failed = false;
    std::string name;
};

class DemoSource : public AudioSource {
public:
    int SampleRate() const override { return DEMO_SAMPLE_RATE; }
    int64_t LengthFrames() const override { return -1; }
    int64_t LoopFrames() const override { return DEMO_LOOP_FRAMES; }
    bool CanSeek() const override { return true; }
    // No upper limit, as the tune has no end; the position keeps growing past the loop length
    // instead of wrapping.
    void Seek(int64_t frame) override { next = std::max<int64_t>(0, frame); }
    size_t Read(int16_t* stereo, size_t count) override {
        RenderDemoTune(next, count, stereo);
        next += int64_t(count);
        return count;
    }
    bool Finished() const override { return false; }
    std::string Title() const override { return "Pelm demo tune"; }

private:
    int64_t next = 0;
};

// What the reader thread and the source share. Held by both, so the
// reader may outlive the source while it sits in a read that never returns.
struct StreamShared {
    // 262144 frames of 4 bytes, 1 MiB. Once full, the reader waits, which in turn holds the
    // producer back.
    static const size_t kRingFrames = 1 << 18;  // about 6 s
    StreamProducer producer;
    std::vector<int16_t> ring = std::vector<int16_t>(kRingFrames * 2);
    // head is the oldest frame and new ones go in at (head + filled) % kRingFrames. Keeping a
    // count rather than a tail index tells a full ring from an empty one.
    size_t head = 0, filled = 0;
    bool ended = false, quitting = false;
    std::string error;  // how the producer ended, once ended
    std::mutex mutex;
    // The reader waits on space for room; Wait sleeps on data for frames or the end.
    std::condition_variable space, data;
};

void ReadStream(std::shared_ptr<StreamShared> shared) {
    const size_t ringFrames = StreamShared::kRingFrames;
    uint8_t bytes[4096];
    size_t carry = 0;  // bytes of an incomplete frame kept for the next read
    while (true) {
        // Read without the lock, so a slow producer cannot hold up StreamSource::Read. At most 3
        // bytes are carried, so the request is never 0 bytes, which would look like the end.
        const size_t got = shared->producer.read(bytes + carry, sizeof bytes - carry);
        if (got == 0) break;
        const size_t total = carry + got;
        const size_t frames = total / 4;
        size_t done = 0;
        while (done < frames) {
            // Locked afresh for each stretch so the consumer can drain in between: with 1000
            // frames to store and room for 300, it stores 300 and then waits.
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->space.wait(lock, [&] { return shared->quitting || shared->filled < ringFrames; });
            if (shared->quitting) return;
            const size_t n = std::min(frames - done, ringFrames - shared->filled);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = bytes + (done + i) * 4;
                const size_t at = (shared->head + shared->filled + i) % ringFrames;
                // Put together byte by byte, so the result does not depend on the machine's byte
                // order: 0x34, 0x12 gives 0x1234.
                shared->ring[2 * at] = int16_t(uint16_t(p[0] | p[1] << 8));
                shared->ring[2 * at + 1] = int16_t(uint16_t(p[2] | p[3] << 8));
            }
            shared->filled += n;
            done += n;
            shared->data.notify_all();
        }
        // 4094 bytes make 1023 frames and leave 2 bytes. Without carrying them over, every later
        // sample would land in the wrong channel. An incomplete frame at the very end is dropped.
        carry = total - frames * 4;
        for (size_t i = 0; i < carry; ++i) bytes[i] = bytes[frames * 4 + i];
    }
    // Asked outside the lock: a decoder may take a moment to exit.
    const std::string error = shared->producer.ended ? shared->producer.ended() : std::string();
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Set under the same lock as `ended`, so whoever sees the stream finished also sees its error.
    shared->error = error;
    shared->ended = true;
    shared->data.notify_all();
}

class StreamSource : public AudioSource {
public:
    StreamSource(StreamProducer producer, std::string title)
        : shared(new StreamShared()), name(std::move(title)) {
        // Must be in place before the thread starts, since the reader uses the producer without
        // the lock.
        shared->producer = std::move(producer);
        // Detached, because joining could hang on a read that never returns; the thread's own
        // shared_ptr keeps the state alive.
        std::thread(ReadStream, shared).detach();
    }
    ~StreamSource() override { Stop(); }
    int SampleRate() const override { return STREAM_SAMPLE_RATE; }
    int64_t LengthFrames() const override { return -1; }
    int64_t ExpectedFrames() const override { return shared->producer.expectedFrames; }
    // Never waits for data, only for the mutex. Reading 10 frames from head 262140 takes 4 at the
    // ring's end and 6 from its start, leaving head at 6.
    size_t Read(int16_t* stereo, size_t count) override {
        const size_t ringFrames = StreamShared::kRingFrames;
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->quitting) return 0;
        const size_t n = std::min(count, shared->filled);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = (shared->head + i) % ringFrames;
            stereo[2 * i] = shared->ring[2 * at];
            stereo[2 * i + 1] = shared->ring[2 * at + 1];
        }
        shared->head = (shared->head + n) % ringFrames;
        shared->filled -= n;
        if (n) shared->space.notify_all();
        return n;
    }
    void Wait(int maxMs) override {
        std::unique_lock<std::mutex> lock(shared->mutex);
        // The condition is checked before sleeping, so frames already there return at once, and
        // again after each wake-up.
        shared->data.wait_for(lock, std::chrono::milliseconds(maxMs), [&] {
            return shared->quitting || shared->ended || shared->filled > 0;
        });
    }
    bool Finished() const override {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // An ended producer is not enough: the frames left in the ring must be read first.
        return shared->quitting || (shared->ended && shared->filled == 0);
    }
    std::string Error() const override {
        std::lock_guard<std::mutex> lock(shared->mutex);
        return shared->quitting ? std::string() : shared->error;
    }
    // Only the first call acts, so the destructor after an explicit Stop does not call the
    // producer's stop again. The lock is released before that call, since the reader may need the
    // mutex to get out.
    void Stop() override {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->quitting) return;
            shared->quitting = true;
        }
        shared->space.notify_all();
        shared->data.notify_all();
        if (shared->producer.stop) shared->producer.stop();
    }
    std::string Title() const override { return name; }

private:
    std::shared_ptr<StreamShared> shared;
    std::string name;
};

}  // namespace

std::unique_ptr<AudioSource> OpenWavSource(const std::string& path, std::string& error) {
    std::unique_ptr<WavSource> source(new WavSource());
    if (!source->Open(path, error)) return nullptr;
    return source;
}

std::unique_ptr<AudioSource> MakeDemoSource() { return std::unique_ptr<AudioSource>(new DemoSource()); }

std::unique_ptr<AudioSource> MakeStreamSource(StreamProducer producer, std::string title) {
    return std::unique_ptr<AudioSource>(new StreamSource(std::move(producer), std::move(title)));
}

// Leaves `ended` and `stop` empty, which ReadStream and Stop test for, so such a stream ends
// without an error text.
std::unique_ptr<AudioSource> MakeStreamSource(StreamRead read, std::string title) {
    StreamProducer producer;
    producer.read = std::move(read);
    return MakeStreamSource(std::move(producer), std::move(title));
}
