#include "ffmpeg_decode.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "child_process.h"
#include "descriptor_stream.h"
#include "utf8_file.h"

namespace {

// Shared by the stream's reading thread and whoever stops the stream.
struct Decoder {
    std::mutex mutex;
    ChildProcess child;  // pid -1 once reaped
    DescriptorReads reads;
    ~Decoder() {
        if (child.pid > 0) Kill();
        ClosePipe(child.output);
        ClosePipe(child.errorLog);
    }
    // Ends it now and reaps it. The pipe is left open: the reading thread
    // may sit in a read of it, which the child's end makes return.
    void Kill() {
        kill(child.pid, SIGKILL);
        while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        child.pid = -1;
    }
};

// After the pipe's end: how ffmpeg exited.
std::string DecoderEnded(Decoder& d) {
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        pid = d.child.pid;
    }
    if (pid < 0) return std::string();
    // Wait for the exit without reaping it, so that a stop meanwhile never
    // signals a number the system has given to another process.
    siginfo_t info;
    while (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.child.pid < 0) return std::string();  // stopped: no verdict wanted
    std::string why;
    if (FinishChild(d.child, why)) return std::string();
    return "ffmpeg failed (" + why + ")";
}

void StopDecoder(Decoder& d) {
    std::lock_guard<std::mutex> lock(d.mutex);
    // Killed outright: it may sit in an open() of a FIFO that nobody
    // writes, which ffmpeg's own signal handling keeps retrying.
    if (d.child.pid > 0) d.Kill();
}

}  // namespace

int64_t ProbeLengthFrames(const std::string& path, int rate) {
    ChildProcess child;
    ChildPipes pipes;
    pipes.output = true;
    std::string error;
    if (!StartChild({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                     "default=noprint_wrappers=1:nokey=1", FfmpegFileName(path)},
                    pipes, child, error))
        return -1;
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(child.output, buffer, sizeof buffer)) > 0 && text.size() < 4096)
        text.append(buffer, static_cast<size_t>(n));
    if (!FinishChild(child, error)) return -1;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e12)
        return -1;
    return static_cast<int64_t>(std::llround(seconds * rate));
}

std::unique_ptr<AudioSource> StartFfmpegDecode(const std::string& path, bool probe,
                                               std::string& error) {
    const int64_t expected = probe ? ProbeLengthFrames(path, STREAM_SAMPLE_RATE) : -1;
    std::shared_ptr<Decoder> decoder(new Decoder);
    ChildPipes pipes;
    pipes.output = true;
    std::vector<std::string> argv = FfmpegDecodeArguments(path);
    argv.insert(argv.begin(), "ffmpeg");
    if (!StartChild(argv, pipes, decoder->child, error)) return nullptr;
    decoder->reads.fd = decoder->child.output;
    StreamProducer producer;
    // The reads need no lock: only the reading thread touches them, and
    // the descriptor stays open until the last holder lets go.
    producer.read = [decoder](uint8_t* buffer, size_t count) {
        return ReadDescriptor(decoder->reads, buffer, count);
    };
    producer.ended = [decoder] { return DecoderEnded(*decoder); };
    producer.stop = [decoder] { StopDecoder(*decoder); };
    producer.expectedFrames = expected;
    return MakeStreamSource(std::move(producer), BaseName(path));
}
