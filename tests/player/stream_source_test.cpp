// A stream fed by a producer that can fail or be stopped: how it ended
// reaches the reader, and a stop on purpose is no failure.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "audio_source.h"
#include "read_source.h"

namespace {

TEST(StreamSource, AProducerThatFailsSaysWhy) {
    std::shared_ptr<int> calls(new int(0));
    StreamProducer producer;
    producer.read = [calls](uint8_t* buffer, size_t count) -> size_t {
        if ((*calls)++ > 0 || count < 8) return 0;
        const uint8_t two[8] = {1, 0, 2, 0, 3, 0, 4, 0};
        std::memcpy(buffer, two, 8);
        return 8;
    };
    producer.ended = [] { return std::string("exit status 1: bad data"); };
    producer.expectedFrames = 1000;
    std::unique_ptr<AudioSource> stream = MakeStreamSource(producer, "song");
    EXPECT_EQ(stream->ExpectedFrames(), 1000);
    EXPECT_EQ(stream->LengthFrames(), -1);
    EXPECT_EQ(ReadToEnd(*stream), (std::vector<int16_t>{1, 2, 3, 4}));
    ASSERT_TRUE(stream->Finished());
    EXPECT_EQ(stream->Error(), "exit status 1: bad data");
}

// A producer that gives one block and then waits until it is stopped, as
// a decoder with more to give does; once stopped it reports a failure, as
// a killed decoder would.
struct Held {
    std::mutex mutex;
    std::condition_variable released;
    bool stopped = false;
    int stops = 0, reads = 0;
};

TEST(StreamSource, StoppedBeforeTheEndIsNoFailure) {
    std::shared_ptr<Held> held(new Held);
    StreamProducer producer;
    producer.read = [held](uint8_t* buffer, size_t count) -> size_t {
        std::unique_lock<std::mutex> lock(held->mutex);
        if (held->reads++ == 0) {
            std::memset(buffer, 0, count);
            return count - count % 4;
        }
        held->released.wait(lock, [&] { return held->stopped; });
        return 0;
    };
    producer.ended = [] { return std::string("killed by signal 9"); };
    producer.stop = [held] {
        std::lock_guard<std::mutex> lock(held->mutex);
        held->stopped = true;
        ++held->stops;
        held->released.notify_all();
    };
    std::unique_ptr<AudioSource> stream = MakeStreamSource(producer, "song");
    std::vector<int16_t> block(64 * 2);
    size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got == 0 && std::chrono::steady_clock::now() < deadline) {
        stream->Wait(100);
        got = stream->Read(block.data(), 64);
    }
    ASSERT_GT(got, 0u);
    // A producer with nothing more for now: not finished, nothing to read.
    std::vector<int16_t> rest(1 << 12);
    while (stream->Read(rest.data(), rest.size() / 2) > 0) {
    }
    stream->Wait(10);
    EXPECT_FALSE(stream->Finished());

    stream->Stop();
    EXPECT_TRUE(stream->Finished());
    EXPECT_EQ(stream->Error(), "");
    EXPECT_EQ(stream->Read(block.data(), 64), 0u);
    stream.reset();
    std::lock_guard<std::mutex> lock(held->mutex);
    EXPECT_EQ(held->stops, 1) << "stopped once, not again when dropped";
}

}  // namespace
