// Where the player's sound comes from: a WAV file, a raw stream on
// standard input, or the demo tune. All deliver 16-bit stereo frames.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "file_input.h"
#include "wav_reader.h"

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int SampleRate() const = 0;
    virtual int64_t LengthFrames() const = 0;  // -1: unknown (a stream)
    virtual int64_t LoopFrames() const { return 0; }
    virtual bool CanSeek() const = 0;
    // Moves so that the next Read starts at frame `frame`.
    virtual void Seek(int64_t frame) = 0;
    // Reads up to count frames now available; 0 with Finished() false means
    // "nothing yet" (a stream waiting for data).
    virtual size_t Read(int16_t* stereo, size_t count) = 0;
    virtual bool Finished() const = 0;
    // A short name for the main window.
    virtual std::string Title() const = 0;
};

// Opens a WAV file. On failure returns null and sets error to one line
// naming the problem (without the file name).
std::unique_ptr<AudioSource> OpenWavSource(const std::string& path, std::string& error);

std::unique_ptr<AudioSource> MakeDemoSource();

// Reads up to count bytes, blocking until some arrive; 0 at the end.
using StreamRead = std::function<size_t(uint8_t* buffer, size_t count)>;

// Raw signed 16-bit little-endian stereo at 44.1 kHz, read on a thread of
// its own so a slow producer never stalls the window. The thread may still
// sit in a read when the source is gone: `read` must stay valid (and must
// not hold locks the program's exit needs, as C stdio does).
std::unique_ptr<AudioSource> MakeStreamSource(StreamRead read, std::string title);
