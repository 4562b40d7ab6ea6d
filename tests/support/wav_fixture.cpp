/*
 * Builds WAV files as byte vectors by appending fields, ids and chunks, so the order of the calls
 * is the layout of the file. WavBytes wraps its samples with FmtBody and WavFile, and WavFile
 * fills in the outer size last, when the length is known.
 */
#include "wav_fixture.h"

#include <cstring>

void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

std::vector<uint8_t> FmtBody(unsigned tag, unsigned channels, uint32_t rate, unsigned bits,
                             unsigned blockAlign) {
    if (!blockAlign) blockAlign = channels * bits / 8;
    std::vector<uint8_t> f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * blockAlign);
    Put16(f, blockAlign);
    Put16(f, bits);
    return f;
}

void PutChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body,
              uint32_t declared) {
    PutId(b, id);
    // 0xFFFFFFFF stands for no override. Another value changes only this field; the body and its
    // pad stay the same.
    Put32(b, declared == 0xFFFFFFFFu ? uint32_t(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

std::vector<uint8_t> WavFile(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    Put32(b, 0);  // patched below
    PutId(b, "WAVE");
    PutChunk(b, "fmt ", fmt);
    PutChunk(b, "data", data);
    // The size leaves out the 8 bytes of id and size before it: a 48-byte file stores 40.
    const uint32_t riffSize = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riffSize >> (8 * i));
    return b;
}

std::string WavBytes(const std::vector<int16_t>& stereo, int rate) {
    std::vector<uint8_t> data;
    data.reserve(stereo.size() * 2);
    for (int16_t s : stereo) Put16(data, uint16_t(s));
    const std::vector<uint8_t> file = WavFile(FmtBody(1, 2, uint32_t(rate), 16), data);
    return std::string(file.begin(), file.end());
}
