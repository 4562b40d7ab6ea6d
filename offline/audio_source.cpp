/*
 * Turns an input name into one of three AudioSource kinds: a WAV reader, a pipe reader for
 * standard input or ffmpeg, and a generated tune. OpenAudioSource picks by name first and then by
 * the file's first bytes. Read is meant to be called until got falls short of count, and Finish
 * after that, since a decoder's failure may show only in its exit status. The WAV and demo sources
 * track a frame position, while the pipe source follows its descriptor and looks after the ffmpeg
 * child behind it.
 */
#include "audio_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "child_process.h"
#include "demo_tune.h"
#include "file_input.h"
#include "wav_reader.h"

namespace {

class WavSource : public AudioSource {
public:
    bool Open(const std::string& path, std::string& error) {
        std::string why;
        if (!input.Open(path, why)) {
            error = "cannot open '" + path + "': " + why;
            return false;
        }
        if (!ReadWavFormat(input, format, why)) {
            error = "'" + path + "' is not a usable WAV file: " + why;
            return false;
        }
        name = path;
        return true;
    }
    int SampleRate() const override { return format.sampleRate; }
    int64_t LengthFrames() const override { return static_cast<int64_t>(format.frameCount); }
    bool Read(int16_t* stereo, size_t count, size_t& got, std::string& error) override {
        // The header's frame count bounds the read: with frameCount 1000, position 900 and count
        // 256, want is 100. At the end want is 0, the decode is skipped, and got 0 with true marks
        // the end.
        const uint64_t left = format.frameCount - position;
        const size_t want = left < count ? static_cast<size_t>(left) : count;
        got = want ? DecodeWavFrames(input, format, position, want, stereo) : 0;
        position += got;
        // Fewer frames than the header promised is an error, not an end; the frames that did
        // decode stay counted in got and position.
        if (got < want) {
            error = "cannot read '" + name + "': the file ends early or a read failed";
            return false;
        }
        return true;
    }

private:
    FileByteInput input;
    WavFormat format;
    uint64_t position = 0;
    std::string name;
};

// Raw s16le stereo from a descriptor: standard input or ffmpeg's output.
class PipeSource : public AudioSource {
public:
    PipeSource(int fd, int64_t expected, std::string what)
        : fd(fd), expected(expected), what(what) {}
    ~PipeSource() override {
        // Finish leaves pid at -1, so this ends only a child that was not waited for.
        if (child.pid > 0) AbandonChild(child);
    }
    // Copied in by StartFfmpegDecode after construction; pid stays -1 for standard input. Its
    // output is the same descriptor as fd, so fd must not be read once Finish has closed it.
    ChildProcess child;

    int SampleRate() const override { return PCM_SAMPLE_RATE; }
    int64_t LengthFrames() const override { return -1; }
    int64_t ExpectedFrames() const override { return expected; }
    bool Read(int16_t* stereo, size_t count, size_t& got, std::string& error) override {
        char* out = reinterpret_cast<char*>(stereo);
        const size_t want = count * 4;
        size_t have = 0;
        // A partial frame left from the previous read comes first.
        if (carry > 0) {
            std::memcpy(out, carried, carry);
            have = carry;
            carry = 0;
        }
        // A pipe may hand over fewer bytes than asked, so this loops until the buffer is full or
        // the input ends. Once ended is set, later calls read nothing and give got 0.
        while (have < want && !ended) {
            const ssize_t n = read(fd, out + have, want - have);
            if (n < 0) {
                // An interrupted read is retried unless a stop was requested; then the read fails.
                if (errno == EINTR && !StopSignal) continue;
                error = "cannot read " + what + ": " + std::strerror(errno);
                return false;
            }
            if (n == 0) ended = true;
            have += static_cast<size_t>(n);
        }
        // A frame is 4 bytes, two 16-bit samples: if the input ends after 10 bytes, got is 2.
        got = have / 4;
        carry = have % 4;
        if (carry && !ended) std::memcpy(carried, out + got * 4, carry);
        if (ended) carry = 0;  // a torn last frame is dropped
        return true;
    }
    bool Finish(std::string& error) override {
        if (child.pid < 0) return true;
        std::string why;
        if (FinishChild(child, why)) return true;
        error = "ffmpeg could not decode " + what + " (" + why + ")";
        return false;
    }

private:
    int fd;
    int64_t expected;
    std::string what;
    bool ended = false;
    char carried[4];
    size_t carry = 0;
};

class DemoSource : public AudioSource {
public:
    explicit DemoSource(int64_t frames) : frames(frames) {}
    int SampleRate() const override { return DEMO_SAMPLE_RATE; }
    int64_t LengthFrames() const override { return frames; }
    bool Read(int16_t* stereo, size_t count, size_t& got, std::string&) override {
        const int64_t left = frames - position;
        got = static_cast<size_t>(left < static_cast<int64_t>(count) ? left : count);
        RenderDemoTune(position, got, stereo);
        position += static_cast<int64_t>(got);
        return true;
    }

private:
    int64_t frames;
    int64_t position = 0;
};

bool LooksLikeWav(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[12] = {};
    // Bytes 4 to 7 hold the RIFF size and are not compared; a file shorter than 12 bytes does not
    // count as WAV.
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

}  // namespace

std::string FfmpegFileName(const std::string& path) { return "file:" + path; }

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
    // A text of "12.5" at rate 44100 gives 551250 frames. With "N/A" strtod consumes nothing and
    // the result is -1, as it is for zero, negative and infinite values.
    if (end == text.c_str() || !std::isfinite(seconds) || seconds <= 0) return -1;
    return static_cast<int64_t>(std::llround(seconds * rate));
}

namespace {

// The output options fix the format PipeSource assumes: 16-bit little-endian samples, two
// channels, PCM_SAMPLE_RATE. A failed probe does not stop the decode, it only leaves the expected
// length at -1.
std::unique_ptr<AudioSource> StartFfmpegDecode(const std::string& name, std::string& error) {
    ChildPipes pipes;
    pipes.output = true;
    ChildProcess child;
    if (!StartChild({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i",
                     FfmpegFileName(name), "-vn", "-f", "s16le", "-acodec", "pcm_s16le", "-ac",
                     "2", "-ar", std::to_string(PCM_SAMPLE_RATE), "pipe:1"},
                    pipes, child, error)) {
        error = "cannot decode '" + name + "': " + error;
        return nullptr;
    }
    std::unique_ptr<PipeSource> source(new PipeSource(
        child.output, ProbeLengthFrames(name, PCM_SAMPLE_RATE), "'" + name + "'"));
    source->child = child;
    return source;
}

}  // namespace

std::unique_ptr<AudioSource> OpenAudioSource(const std::string& name, int64_t demoFrames,
                                             std::string& error) {
    if (name.empty()) return std::unique_ptr<AudioSource>(new DemoSource(demoFrames));
    // Only the exact name "-" means standard input; a file so called can be given as "./-".
    if (name == "-")
        return std::unique_ptr<AudioSource>(new PipeSource(0, -1, "standard input"));

    struct stat st;
    if (access(name.c_str(), R_OK) != 0 || stat(name.c_str(), &st) != 0) {
        error = "cannot open '" + name + "': " + std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "'" + name + "' is a folder, not a sound file";
        return nullptr;
    }
    if (!LooksLikeWav(name)) return StartFfmpegDecode(name, error);
    std::unique_ptr<WavSource> wav(new WavSource);
    if (wav->Open(name, error)) return wav;
    // Encodings the reader does not take (ADPCM, a-law, ...) may still
    // decode through ffmpeg; a damaged file is reported as it is.
    if (error.find("unsupported") != std::string::npos) return StartFfmpegDecode(name, error);
    return nullptr;
}
