// Where the audio comes from: a WAV file read here, any other file decoded
// by ffmpeg into a pipe, raw PCM on standard input, or the demo tune.
// Every source gives interleaved signed 16-bit stereo, read front to back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int SampleRate() const = 0;
    // Frames in the whole input, or -1 when not known before the end.
    virtual int64_t LengthFrames() const = 0;
    // What the length is expected to be, for showing progress only: a
    // container's stated duration may be off. -1 when not known.
    virtual int64_t ExpectedFrames() const { return LengthFrames(); }
    // Reads up to count frames; fewer only at the end (0 there). False with
    // a message on a read or decoding failure.
    virtual bool Read(int16_t* stereo, size_t count, size_t& got, std::string& error) = 0;
    // After the last read: false with a message when the decoder failed.
    virtual bool Finish(std::string& error) {
        (void)error;
        return true;
    }
};

// The raw PCM the input takes on standard input and from ffmpeg.
enum { PCM_SAMPLE_RATE = 44100 };

// "-" is standard input, an empty name the demo tune (demoFrames long),
// a WAV file is read directly, anything else goes through ffmpeg.
std::unique_ptr<AudioSource> OpenAudioSource(const std::string& name, int64_t demoFrames,
                                             std::string& error);

// ffmpeg's name for a file: the file: prefix keeps names that begin with a
// dash or hold a colon from being taken for options or protocols.
std::string FfmpegFileName(const std::string& path);

// The length in frames that ffprobe reports at the given rate, or -1.
int64_t ProbeLengthFrames(const std::string& path, int rate);
