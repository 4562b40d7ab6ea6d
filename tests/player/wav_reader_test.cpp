/*
 * Checks the WAV reader's two calls: ReadWavFormat, which fills a WavFormat or an error text, and
 * DecodeWavFrames, which turns frames into interleaved 16-bit stereo. Most tests build a file as
 * bytes with the wav_fixture helpers, hand it over as a MemoryInput and compare the samples or the
 * exact error text. The others read through FileByteInput, from a file just written or from
 * fixtures on disk. The format has to be read first, because decoding works from the WavFormat it
 * filled.
 */
#include "wav_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file_input.h"
#include "test_files.h"
#include "wav_fixture.h"

namespace {

struct MemoryInput : ByteInput {
    std::vector<uint8_t> bytes;
    size_t reads = 0;
    uint64_t Size() const override { return bytes.size(); }
    bool ReadAt(uint64_t offset, void* buffer, size_t count) override {
        ++reads;
        // The count is compared with what is left after the offset, not added to it, so huge
        // values cannot wrap round. With 10 bytes, offset 8 and count 3 fail because 3 > 2.
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(buffer, bytes.data() + offset, count);
        return true;
    }
};

// Adds 24 bytes to FmtBody's 16, making 40. The sub-format takes the last 16 of them: subTag in
// its first two, then the fixed tail.
std::vector<uint8_t> ExtensibleBody(unsigned subTag, unsigned channels, unsigned bits) {
    std::vector<uint8_t> f = FmtBody(0xFFFE, channels, 48000, bits);
    // The extension size counts what follows it: 2 bytes of valid bits, 4 of channel mask and 16
    // of sub-format.
    Put16(f, 22);
    Put16(f, bits);
    Put32(f, 3);  // channel mask: front left, front right
    Put16(f, subTag);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), tail, tail + 14);
    return f;
}

MemoryInput Wav(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data) {
    MemoryInput in;
    in.bytes = WavFile(fmt, data);
    return in;
}

std::vector<int16_t> DecodeAll(MemoryInput& in, const WavFormat& format) {
    // A sample that is counted but never written keeps 0x5555 and fails the caller's comparison,
    // where a zero could pass for silence.
    std::vector<int16_t> out(size_t(format.frameCount) * 2 + 2, 0x5555);
    size_t n = DecodeWavFrames(in, format, 0, size_t(format.frameCount), out.data());
    EXPECT_EQ(n, format.frameCount);
    out.resize(n * 2);
    return out;
}

// Takes the input by value, so a caller's bytes stay as they were. Callers compare the whole text,
// so rewording a message in the reader means changing it here too.
std::string ErrorOf(MemoryInput in) {
    WavFormat format;
    std::string error;
    EXPECT_FALSE(ReadWavFormat(in, format, error));
    return error;
}

TEST(WavReader, DecodesEachSampleFormatToSixteenBitStereo) {
    struct Case {
        const char* name;
        std::vector<uint8_t> fmt;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;  // interleaved stereo
    };
    std::vector<uint8_t> f32, f64;
    for (float v : {0.5f, -1.0f, 2.0f, -0.25f}) {
        uint32_t bits;
        // The bits are copied into an integer because reading a float through a uint32_t pointer
        // breaks the aliasing rules; Put32 then fixes the byte order.
        std::memcpy(&bits, &v, 4);
        Put32(f32, bits);
    }
    for (double v : {1.0, -0.5}) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // Low half first, so the eight bytes form one little-endian double.
        Put32(f64, uint32_t(bits));
        Put32(f64, uint32_t(bits >> 32));
    }
    // Mono samples are expected twice, once for each side. 8-bit data is unsigned around 0x80, so
    // 0xFF gives (255 - 128) * 256 = 32512. Wider integers keep their top 16 bits: 0x123499
    // becomes 0x1234, and 24-bit -1 stays -1 instead of rounding to 0. Floats scale by 32768 and
    // clip: 0.5 gives 16384, while 1.0 and 2.0 both give 32767.
    const Case cases[] = {
        {"8-bit mono", FmtBody(1, 1, 8000, 8), {0x80, 0xFF, 0x00}, {0, 0, 32512, 32512, -32768, -32768}},
        {"16-bit stereo", FmtBody(1, 2, 44100, 16), {0x34, 0x12, 0x00, 0x80},
         {0x1234, -32768}},
        {"24-bit stereo", FmtBody(1, 2, 96000, 24), {0x99, 0x34, 0x12, 0xFF, 0xFF, 0xFF},
         {0x1234, -1}},
        {"32-bit mono", FmtBody(1, 1, 48000, 32), {0x11, 0x22, 0x00, 0x80}, {-32768, -32768}},
        {"float 32 stereo, clipped", FmtBody(3, 2, 44100, 32), f32, {16384, -32768, 32767, -8192}},
        {"float 64 stereo", FmtBody(3, 2, 22050, 64), f64, {32767, -16384}},
        {"extensible 16-bit", ExtensibleBody(1, 2, 16), {0x01, 0x00, 0xFF, 0x7F}, {1, 32767}},
        {"extensible float", ExtensibleBody(3, 1, 32), {f32.begin(), f32.begin() + 4}, {16384, 16384}},
        // Four channels: the first two are played.
        {"16-bit, 4 channels", FmtBody(1, 4, 44100, 16), {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0},
         {1, 2, 5, 6}},
    };
    // Frames wider than the reader's block buffer: 2100 channels of 16 bits.
    std::vector<uint8_t> wide;
    // A frame takes 2100 * 2 = 4200 bytes. Frame 1 starts with 10000 and 10001, so a wrong step
    // between frames shows in the values, and the largest, 22099, still fits in 16 bits.
    for (int frame = 0; frame < 3; ++frame)
        for (int ch = 0; ch < 2100; ++ch) Put16(wide, unsigned(frame * 10000 + ch));
    for (const Case& c : cases) {
        MemoryInput in = Wav(c.fmt, c.data);
        WavFormat format;
        std::string error;
        // ASSERT ends the test here, so nothing is decoded with a format that failed to read.
        ASSERT_TRUE(ReadWavFormat(in, format, error)) << c.name << ": " << error;
        EXPECT_EQ(DecodeAll(in, format), c.expected) << c.name;
    }
    MemoryInput in = Wav(FmtBody(1, 2100, 44100, 16), wide);
    WavFormat format;
    std::string error;
    ASSERT_TRUE(ReadWavFormat(in, format, error)) << error;
    EXPECT_EQ(DecodeAll(in, format), (std::vector<int16_t>{0, 1, 10000, 10001, 20000, 20001}));
}

TEST(WavReader, ReadsRateChannelsAndSkipsOtherChunks) {
    MemoryInput in;
    PutId(in.bytes, "RIFF");
    Put32(in.bytes, 0xFFFFFFFFu);  // a streaming writer's size: ignored
    PutId(in.bytes, "WAVE");
    // A reader that stepped over the three bytes but not the pad would look for the next chunk
    // header one byte early and miss the fmt chunk.
    PutChunk(in.bytes, "LIST", {'a', 'b', 'c'});  // odd size: one pad byte
    PutChunk(in.bytes, "fmt ", FmtBody(1, 2, 48000, 16));
    PutChunk(in.bytes, "fact", {0, 0, 0, 0});
    PutChunk(in.bytes, "data", {1, 0, 2, 0, 3, 0, 4, 0});
    WavFormat format;
    std::string error;
    ASSERT_TRUE(ReadWavFormat(in, format, error)) << error;
    EXPECT_EQ(format.sampleRate, 48000);
    EXPECT_EQ(format.channels, 2);
    // Eight data bytes at four bytes a frame.
    EXPECT_EQ(format.frameCount, 2u);
    EXPECT_EQ(DecodeAll(in, format), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(WavReader, DecodesFromAnyFrameAndStopsAtTheEnd) {
    std::vector<uint8_t> data;
    // Frame i holds i on the left and -i on the right, so each sample tells which frame it came
    // from and swapped sides cannot pass.
    for (int i = 0; i < 5000; ++i) {
        Put16(data, unsigned(i));
        Put16(data, unsigned(-i) & 0xFFFF);
    }
    MemoryInput in = Wav(FmtBody(1, 2, 44100, 16), data);
    WavFormat format;
    std::string error;
    ASSERT_TRUE(ReadWavFormat(in, format, error));
    std::vector<int16_t> out(2000 * 2);
    // Across the reader's internal blocks, and clipped at the end.
    ASSERT_EQ(DecodeWavFrames(in, format, 4000, 2000, out.data()), 1000u);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(out[2 * i], 4000 + i);
        ASSERT_EQ(out[2 * i + 1], -(4000 + i));
    }
    EXPECT_EQ(DecodeWavFrames(in, format, 5000, 10, out.data()), 0u);
    // Cut to 32 bits this start would become 0 and ten frames would come back, so it checks that
    // the position stays 64 bits wide.
    EXPECT_EQ(DecodeWavFrames(in, format, uint64_t(1) << 40, 10, out.data()), 0u);
}

TEST(WavReader, DataSizePastTheEndPlaysWhatIsThere) {
    // A recording cut short and a streamed file with size 0xFFFFFFFF: the
    // whole frames present are played, nothing is read or reserved beyond.
    for (uint32_t declared : {100000u, 0xFFFFFFFEu}) {
        MemoryInput in;
        PutId(in.bytes, "RIFF");
        Put32(in.bytes, 0);
        PutId(in.bytes, "WAVE");
        PutChunk(in.bytes, "fmt ", FmtBody(1, 2, 44100, 16));
        // 0xFFFFFFFF itself cannot be declared this way, since PutChunk takes it to mean the
        // body's own size; the loop uses the value just below it.
        PutChunk(in.bytes, "data", {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, declared);
        // The ten-byte body is even, so PutChunk added no pad and this removes a data byte. Nine
        // remain: two whole frames of four and one byte over.
        in.bytes.pop_back();  // no pad byte: the file just ends, mid-frame
        WavFormat format;
        std::string error;
        ASSERT_TRUE(ReadWavFormat(in, format, error)) << error;
        EXPECT_EQ(format.frameCount, 2u) << declared;
        EXPECT_EQ(DecodeAll(in, format), (std::vector<int16_t>{1, 2, 3, 4}));
    }
}

// The cut positions below follow the layout WavFile writes: 12 bytes of RIFF header, then 8 bytes
// of header before each chunk's body, with 16 bytes in the fmt body.
TEST(WavReader, DamagedOrUnsupportedFilesGiveTheirProblem) {
    const std::vector<uint8_t> pcm16 = FmtBody(1, 2, 44100, 16);
    const std::vector<uint8_t> someData = {0, 0, 0, 0};

    EXPECT_EQ(ErrorOf(MemoryInput()), "not a RIFF file");
    MemoryInput text;
    const char* t = "ID3\x03 this is an mp3, really";
    text.bytes.assign(t, t + std::strlen(t));
    EXPECT_EQ(ErrorOf(text), "not a RIFF file");

    MemoryInput avi = Wav(pcm16, someData);
    // Bytes 8 to 11 hold the form id, after the RIFF id and size.
    std::memcpy(avi.bytes.data() + 8, "AVI ", 4);
    EXPECT_EQ(ErrorOf(avi), "a RIFF file but not WAVE audio");

    MemoryInput headerOnly = Wav(pcm16, someData);
    // Ten bytes keep the RIFF id readable but stop inside the 12-byte header, so the error is
    // truncation and not a wrong file type.
    headerOnly.bytes.resize(10);
    EXPECT_EQ(ErrorOf(headerOnly), "truncated: the file ends inside the RIFF header");

    MemoryInput midFmt = Wav(pcm16, someData);
    midFmt.bytes.resize(12 + 8 + 10);
    EXPECT_EQ(ErrorOf(midFmt), "truncated: the fmt chunk runs past the end of the file");

    MemoryInput midHeader = Wav(pcm16, someData);
    midHeader.bytes.resize(12 + 8 + 16 + 3);
    EXPECT_EQ(ErrorOf(midHeader), "truncated: the file ends inside a chunk header");

    MemoryInput noData = Wav(pcm16, someData);
    // The cut falls exactly between two chunks, so the data chunk counts as absent, not truncated.
    noData.bytes.resize(12 + 8 + 16);
    EXPECT_EQ(ErrorOf(noData), "no data chunk");

    MemoryInput noFmt;
    PutId(noFmt.bytes, "RIFF");
    Put32(noFmt.bytes, 4);
    PutId(noFmt.bytes, "WAVE");
    EXPECT_EQ(ErrorOf(noFmt), "no fmt chunk");

    MemoryInput dataFirst;
    PutId(dataFirst.bytes, "RIFF");
    Put32(dataFirst.bytes, 0);
    PutId(dataFirst.bytes, "WAVE");
    PutChunk(dataFirst.bytes, "data", someData);
    PutChunk(dataFirst.bytes, "fmt ", pcm16);
    EXPECT_EQ(ErrorOf(dataFirst), "the data chunk comes before the fmt chunk");

    EXPECT_EQ(ErrorOf(Wav(pcm16, {})), "no sound in the file (the data chunk holds no whole frame)");
    // With its pad byte the body fills four bytes, one frame's worth, but the declared size of
    // three decides.
    EXPECT_EQ(ErrorOf(Wav(pcm16, {1, 2, 3})), "no sound in the file (the data chunk holds no whole frame)");

    // A huge chunk before the data must neither be skipped into nowhere nor read.
    MemoryInput huge;
    PutId(huge.bytes, "RIFF");
    Put32(huge.bytes, 0);
    PutId(huge.bytes, "WAVE");
    PutChunk(huge.bytes, "fmt ", pcm16);
    // The JUNK body starts at 44. Added in 32 bits, 44 + 0xFFFFFFF0 wraps to 28, back inside the
    // fmt chunk, so the end must be worked out without wrapping.
    PutChunk(huge.bytes, "JUNK", {1, 2, 3, 4}, 0xFFFFFFF0u);
    PutChunk(huge.bytes, "data", someData);
    EXPECT_EQ(ErrorOf(huge), "truncated: chunk 'JUNK' runs past the end of the file");
    MemoryInput hugeFmt = Wav(pcm16, someData);
    // Bytes 16 to 19 are the fmt chunk's size, right after its id at 12.
    std::memset(hugeFmt.bytes.data() + 16, 0xFF, 4);
    EXPECT_EQ(ErrorOf(hugeFmt), "truncated: the fmt chunk runs past the end of the file");

    struct FmtCase {
        std::vector<uint8_t> fmt;
        const char* error;
    };
    std::vector<uint8_t> badGuid = ExtensibleBody(1, 2, 16);
    // Only the last byte of the sub-format changes and the tag at its start still says 1, so the
    // reader has to compare the rest as well.
    badGuid.back() ^= 1;
    std::vector<uint8_t> shortExt = ExtensibleBody(1, 2, 16);
    // WavFile declares the shortened size, so the chunk itself is whole; it is too short only for
    // the extensible tag it carries.
    shortExt.resize(30);
    const FmtCase fmts[] = {
        {FmtBody(1, 0, 44100, 16), "the file has no channels"},
        {FmtBody(2, 2, 44100, 4), "unsupported sample format (format tag 0x0002)"},
        {FmtBody(0x55, 2, 44100, 0), "unsupported sample format (format tag 0x0055)"},
        {FmtBody(1, 2, 44100, 12), "unsupported sample format (12-bit PCM)"},
        {FmtBody(3, 2, 44100, 16), "unsupported sample format (16-bit float)"},
        {FmtBody(1, 2, 0, 16), "unsupported sample rate 0 Hz"},
        {FmtBody(1, 2, 4000000000u, 16), "unsupported sample rate 4000000000 Hz"},
        {FmtBody(1, 2, 44100, 16, 2), "block size 2 is too small for 2 channels of 16 bits"},
        {badGuid, "unsupported sample format (unknown extensible sub-format)"},
        {shortExt, "the extensible fmt chunk is too short"},
        {{1, 0, 2, 0}, "the fmt chunk is too short"},
    };
    for (const FmtCase& c : fmts) EXPECT_EQ(ErrorOf(Wav(c.fmt, someData)), c.error);
}

TEST(WavReader, ReadsAFileFromDisk) {
    // The two mono samples are 0x4000 and 0xC000, which is -0x4000 as a signed value. Decoded to
    // stereo, the second one fills out[2] and out[3].
    MemoryInput in = Wav(FmtBody(1, 1, 44100, 16), {0x00, 0x40, 0x00, 0xC0});
    const std::string path = ::testing::TempDir() + "pelmplay_wav_reader_test.wav";
    ASSERT_TRUE(WriteWholeFile(path, std::string(in.bytes.begin(), in.bytes.end()))) << path;

    FileByteInput file;
    std::string error;
    ASSERT_TRUE(file.Open(path, error)) << error;
    WavFormat format;
    ASSERT_TRUE(ReadWavFormat(file, format, error)) << error;
    int16_t out[4];
    ASSERT_EQ(DecodeWavFrames(file, format, 0, 2, out), 2u);
    EXPECT_EQ(out[0], 0x4000);
    EXPECT_EQ(out[3], -0x4000);
    std::remove(path.c_str());

    FileByteInput missing;
    EXPECT_FALSE(missing.Open(path + ".missing", error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace

namespace {

// Files written by another tool (ffmpeg), with the chunks it adds: the
// same tone, left at full level and right at minus one half, in each format.
std::vector<int16_t> ReadFixture(const char* name, WavFormat& format) {
    // These checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value. After a failure the code runs on, and the caller's ASSERT on frameCount comes before
    // its samples are compared.
    FileByteInput file;
    std::string error;
    const std::string path = std::string(PELM_FIXTURE_DIR) + "/player/" + name;
    EXPECT_TRUE(file.Open(path, error)) << path << ": " << error;
    EXPECT_TRUE(ReadWavFormat(file, format, error)) << name << ": " << error;
    std::vector<int16_t> out(size_t(format.frameCount) * 2);
    EXPECT_EQ(DecodeWavFrames(file, format, 0, size_t(format.frameCount), out.data()), format.frameCount);
    return out;
}

TEST(WavReader, ReadsFilesOfEveryFormatFromAnotherTool) {
    WavFormat reference;
    const auto expected = ReadFixture("tone_s16.wav", reference);
    ASSERT_EQ(reference.frameCount, 480u);
    ASSERT_EQ(reference.sampleRate, 48000);
    struct Case {
        const char* name;
        // Largest difference allowed per sample. One 8-bit step is 256 in 16 bits, the deeper
        // formats may round by one, and 0 demands equality.
        int tolerance;
        bool mono;
    } cases[] = {
        {"tone_u8.wav", 256, false}, {"tone_s24.wav", 1, false}, {"tone_s32.wav", 1, false},
        {"tone_f32.wav", 1, false},  {"tone_f64.wav", 1, false}, {"tone_5.1.wav", 0, false},
        {"tone_mono.wav", 0, true},
    };
    for (const Case& c : cases) {
        WavFormat format;
        const auto got = ReadFixture(c.name, format);
        ASSERT_EQ(format.frameCount, 480u) << c.name;
        EXPECT_EQ(format.sampleRate, 48000) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            // Clearing the lowest bit points both samples of a frame at its left one: 6 and 7 both
            // use expected[6].
            const int want = c.mono ? expected[i & ~size_t(1)] : expected[i];
            ASSERT_NEAR(got[i], want, c.tolerance) << c.name << " sample " << i;
        }
    }
    // The tone is really there: full left, inverted half right.
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 3000);
    // Samples 14 and 15 are the two sides of frame 7. The integer division drops a half, hence the
    // tolerance of one.
    EXPECT_NEAR(expected[2 * 7 + 1], -expected[2 * 7] / 2, 1);
}

}  // namespace
