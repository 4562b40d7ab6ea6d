// WAV files built in memory, for every test program: a whole 16-bit stereo
// file, or one put together chunk by chunk for the unusual and the damaged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Little-endian fields and four-character ids, appended.
void Put16(std::vector<uint8_t>& b, unsigned v);
void Put32(std::vector<uint8_t>& b, uint32_t v);
void PutId(std::vector<uint8_t>& b, const char* id);

// A fmt chunk's 16-byte body; a block align of 0 means channels * bits / 8.
std::vector<uint8_t> FmtBody(unsigned tag, unsigned channels, uint32_t rate, unsigned bits,
                             unsigned blockAlign = 0);

// A chunk: its id, its size (the body's, unless another is declared), the
// body, and the pad byte after an odd-sized body.
void PutChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body,
              uint32_t declared = 0xFFFFFFFFu);

// RIFF WAVE around a fmt and a data chunk, the RIFF size filled in.
std::vector<uint8_t> WavFile(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data);

// A 16-bit PCM stereo file of interleaved samples, ready to write.
std::string WavBytes(const std::vector<int16_t>& stereo, int rate);
