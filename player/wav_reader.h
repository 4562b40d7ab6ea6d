// Reading WAVE files: the RIFF chunks are walked by hand, the sample data
// is decoded on demand into signed 16-bit stereo, so a file of any length
// plays without being loaded whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Where the bytes come from: a file or a block of memory.
struct ByteInput {
    virtual ~ByteInput() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly count bytes at offset; false when they are not there.
    virtual bool ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

enum class WavEncoding { Pcm, Float };

struct WavFormat {
    WavEncoding encoding = WavEncoding::Pcm;
    int channels = 0;       // in the file; only the first two are played
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8, 16, 24, 32 (PCM) or 32, 64 (float)
    int blockAlign = 0;     // bytes per frame of all channels
    uint64_t dataOffset = 0;
    uint64_t frameCount = 0;  // whole frames that are really in the file
};

// Reads the header chunks. On failure returns false and sets error to a
// short description of the problem ("not a RIFF file", ...).
bool ReadWavFormat(ByteInput& input, WavFormat& format, std::string& error);

// Decodes count frames starting at frame `first` into interleaved stereo
// (mono is copied to both sides). Returns the number of frames decoded,
// which is less than count only at the end of the data or on a read
// failure.
size_t DecodeWavFrames(ByteInput& input, const WavFormat& format, uint64_t first, size_t count,
                       int16_t* stereo);

// Converts one sample as stored in the file to 16 bits; exposed for tests.
int16_t ConvertWavSample(const WavFormat& format, const uint8_t* bytes);
