// Where a program's sound comes from: a WAV file, raw PCM from a stream
// (standard input, a decoder's pipe), the demo tune, and whatever a program
// adds (a sound server's capture). Every source gives interleaved signed
// 16-bit stereo, read front to back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int SampleRate() const = 0;
    // Frames in the whole input, or -1 when not known before the end (a
    // stream, the endless demo).
    virtual int64_t LengthFrames() const = 0;
    // What the length is expected to be, for showing progress only: a
    // container's stated duration may be off. -1 when not known.
    virtual int64_t ExpectedFrames() const { return LengthFrames(); }
    // The sound repeats exactly after this many frames; 0 when it does not.
    virtual int64_t LoopFrames() const { return 0; }
    virtual bool CanSeek() const { return false; }
    // Moves so that the next Read starts at frame `frame` (where CanSeek).
    virtual void Seek(int64_t frame) { (void)frame; }
    // Reads up to count frames. A file gives count until its end; a source
    // fed as it plays gives what has arrived, which may be 0 with
    // Finished() false ("nothing yet").
    virtual size_t Read(int16_t* stereo, size_t count) = 0;
    // For a program that has nothing else to do: waits up to maxMs for
    // Read to have frames or for the end.
    virtual void Wait(int maxMs) { (void)maxMs; }
    // No more frames will come: the input has ended, or failed.
    virtual bool Finished() const = 0;
    // Once Finished: empty when the input ended as it should, otherwise one
    // line saying what went wrong (without the input's name).
    virtual std::string Error() const { return std::string(); }
    // We have all the sound we want: lets go of the input. A producer
    // stopped this way has not failed, whatever it does next.
    virtual void Stop() {}
    // A short name for the main window.
    virtual std::string Title() const = 0;
};

// Opens a WAV file. On failure returns null and sets error to one line
// naming the problem (without the file name).
std::unique_ptr<AudioSource> OpenWavSource(const std::string& path, std::string& error);

// The demo tune, for ever; LoopFrames says where it repeats.
std::unique_ptr<AudioSource> MakeDemoSource();

// Reads up to count bytes, blocking until some arrive; 0 at the end.
using StreamRead = std::function<size_t(uint8_t* buffer, size_t count)>;

// Who makes a stream: how to read it, and for a producer that can fail or
// must be ended (a decoder), how it ended and how to end it.
struct StreamProducer {
    StreamRead read;
    // Called once on the reading thread after read returned 0: empty when
    // the producer ended well, otherwise why not.
    std::function<std::string()> ended;
    // Called once, on the caller's thread, when the source is stopped or
    // dropped before the end: must make a read that is waiting return.
    std::function<void()> stop;
    int64_t expectedFrames = -1;  // for progress only
};

// Raw signed 16-bit little-endian stereo at 44.1 kHz, read on a thread of
// its own so a slow producer never stalls the caller. The thread may still
// sit in a read when the source is gone: `read` must stay valid (and must
// not hold locks the program's exit needs, as C stdio does).
std::unique_ptr<AudioSource> MakeStreamSource(StreamRead read, std::string title);
std::unique_ptr<AudioSource> MakeStreamSource(StreamProducer producer, std::string title);

// The rate of the raw PCM that streams carry.
enum { STREAM_SAMPLE_RATE = 44100 };
