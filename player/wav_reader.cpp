#include "wav_reader.h"

#include <cmath>
#include <cstring>

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const uint16_t kFormatPcm = 1;
const uint16_t kFormatFloat = 3;
const uint16_t kFormatExtensible = 0xFFFE;

// The sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE share these last 14 bytes;
// the first two hold the plain format tag.
const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string ChunkName(const uint8_t* id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = char(id[i]);
        name += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return "'" + name + "'";
}

std::string Hex(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
    return s;
}

bool ReadFmt(const uint8_t* fmt, uint32_t size, WavFormat& format, std::string& error) {
    if (size < 16) {
        error = "the fmt chunk is too short";
        return false;
    }
    uint16_t tag = Le16(fmt);
    const int channels = Le16(fmt + 2);
    const uint32_t rate = Le32(fmt + 4);
    const int blockAlign = Le16(fmt + 12);
    const int bits = Le16(fmt + 14);
    if (tag == kFormatExtensible) {
        if (size < 40 || Le16(fmt + 16) < 22) {
            error = "the extensible fmt chunk is too short";
            return false;
        }
        const uint8_t* guid = fmt + 24;
        if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) {
            error = "unsupported sample format (unknown extensible sub-format)";
            return false;
        }
        tag = Le16(guid);
    }
    if (tag == kFormatPcm) {
        format.encoding = WavEncoding::Pcm;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            error = "unsupported sample format (" + std::to_string(bits) + "-bit PCM)";
            return false;
        }
    } else if (tag == kFormatFloat) {
        format.encoding = WavEncoding::Float;
        if (bits != 32 && bits != 64) {
            error = "unsupported sample format (" + std::to_string(bits) + "-bit float)";
            return false;
        }
    } else {
        error = "unsupported sample format (format tag " + Hex(tag) + ")";
        return false;
    }
    if (channels == 0) {
        error = "the file has no channels";
        return false;
    }
    if (rate < 1000 || rate > 768000) {
        error = "unsupported sample rate " + std::to_string(rate) + " Hz";
        return false;
    }
    if (blockAlign < channels * (bits / 8)) {
        error = "block size " + std::to_string(blockAlign) + " is too small for " +
                std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    format.channels = channels;
    format.sampleRate = int(rate);
    format.bitsPerSample = bits;
    format.blockAlign = blockAlign;
    return true;
}

}  // namespace

bool ReadWavFormat(ByteInput& input, WavFormat& format, std::string& error) {
    format = WavFormat();
    const uint64_t fileSize = input.Size();
    uint8_t riff[12];
    if (fileSize < 4 || !input.ReadAt(0, riff, 4) || std::memcmp(riff, "RIFF", 4) != 0) {
        error = "not a RIFF file";
        return false;
    }
    if (fileSize < 12 || !input.ReadAt(0, riff, 12)) {
        error = "truncated: the file ends inside the RIFF header";
        return false;
    }
    if (std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "a RIFF file but not WAVE audio";
        return false;
    }

    // The RIFF size is often wrong in files written by streaming tools; the
    // real file size is what bounds the walk.
    bool haveFormat = false;
    uint64_t offset = 12;
    while (true) {
        uint8_t header[8];
        if (offset + 8 > fileSize || !input.ReadAt(offset, header, 8)) {
            error = haveFormat ? "no data chunk" : "no fmt chunk";
            if (offset < fileSize) error = "truncated: the file ends inside a chunk header";
            return false;
        }
        const uint32_t size = Le32(header + 4);
        const uint64_t body = offset + 8;
        const uint64_t left = fileSize - body;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size > left) {
                error = "truncated: the fmt chunk runs past the end of the file";
                return false;
            }
            uint8_t fmt[64] = {};
            const uint32_t take = size < sizeof fmt ? size : uint32_t(sizeof fmt);
            if (!input.ReadAt(body, fmt, take)) {
                error = "cannot read the fmt chunk";
                return false;
            }
            if (!ReadFmt(fmt, size, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the fmt chunk";
                return false;
            }
            // A data size past the end (a recording cut short, or the
            // 0xFFFFFFFF of a streamed file) plays what is really there.
            const uint64_t bytes = size < left ? size : left;
            format.dataOffset = body;
            format.frameCount = bytes / uint64_t(format.blockAlign);
            if (format.frameCount == 0) {
                error = "no sound in the file (the data chunk holds no whole frame)";
                return false;
            }
            return true;
        } else if (size > left) {
            error = "truncated: chunk " + ChunkName(header) + " runs past the end of the file";
            return false;
        }
        // Chunks are padded to an even length.
        offset = body + size + (size & 1);
    }
}

int16_t ConvertWavSample(const WavFormat& format, const uint8_t* p) {
    if (format.encoding == WavEncoding::Float) {
        double v;
        if (format.bitsPerSample == 32) {
            float f;
            uint32_t bits = Le32(p);
            std::memcpy(&f, &bits, 4);
            v = f;
        } else {
            uint64_t bits = uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
            std::memcpy(&v, &bits, 8);
        }
        if (!(v == v)) return 0;  // NaN
        v *= 32768.0;
        if (v >= 32767.0) return 32767;
        if (v <= -32768.0) return -32768;
        return int16_t(std::lround(v));
    }
    switch (format.bitsPerSample) {
        case 8: return int16_t((int(p[0]) - 128) * 256);
        case 16: return int16_t(Le16(p));
        case 24: return int16_t(Le16(p + 1));
        default: return int16_t(Le16(p + 2));
    }
}

size_t DecodeWavFrames(ByteInput& input, const WavFormat& format, uint64_t first, size_t count,
                       int16_t* stereo) {
    if (format.blockAlign <= 0 || first >= format.frameCount) return 0;
    if (uint64_t(count) > format.frameCount - first) count = size_t(format.frameCount - first);
    const int sampleBytes = format.bitsPerSample / 8;
    const int second = format.channels > 1 ? sampleBytes : 0;
    uint8_t block[4096];
    const size_t framesPerRead = sizeof block / size_t(format.blockAlign);
    size_t done = 0;
    while (done < count) {
        size_t n = count - done;
        if (framesPerRead == 0) n = 0;  // a frame larger than the block buffer
        if (n > framesPerRead) n = framesPerRead;
        if (n == 0) {
            // Very wide frames: read the two samples we play one by one.
            uint8_t two[16];
            const uint64_t at = format.dataOffset + (first + done) * uint64_t(format.blockAlign);
            if (!input.ReadAt(at, two, size_t(sampleBytes)) ||
                !input.ReadAt(at + uint64_t(second), two + 8, size_t(sampleBytes)))
                break;
            stereo[2 * done] = ConvertWavSample(format, two);
            stereo[2 * done + 1] = ConvertWavSample(format, two + 8);
            ++done;
            continue;
        }
        const uint64_t at = format.dataOffset + (first + done) * uint64_t(format.blockAlign);
        if (!input.ReadAt(at, block, n * size_t(format.blockAlign))) break;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* frame = block + i * size_t(format.blockAlign);
            stereo[2 * (done + i)] = ConvertWavSample(format, frame);
            stereo[2 * (done + i) + 1] = ConvertWavSample(format, frame + second);
        }
        done += n;
    }
    return done;
}
