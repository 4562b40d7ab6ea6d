// Reading back the player's screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_file.h"

namespace {

// Both tests put their file in the test runner's temporary folder under a different name, so
// neither can overwrite the other's.
std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(BmpFile, WritesAndReadsBack) {
    BmpImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0xFFFFFF};
    const std::string path = TempPath("pelmplay_bmp_round_trip.bmp");
    ASSERT_TRUE(WriteBmp(path, image));
    BmpImage back;
    std::string error;
    ASSERT_TRUE(ReadBmp(path, back, error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Lowest byte first, as BMP headers store numbers: 54 goes in as 36 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(BmpFile, RefusesPixelsThatAreNotInTheFile) {
    struct Case {
        int32_t width, height;
        // Bytes written after the headers. At 4 bytes a pixel, 2 x 2 needs 16 and gets 15; 1 x -3,
        // a top-down image of three rows, needs 12 and gets 8. 65536 x 65536 needs 2^34 bytes,
        // which is 0 in 32 bits.
        size_t dataBytes;
    } cases[] = {
        {2, 2, 15},
        {1, -3, 8},
        // Rows x height past 32 bits: the sum must not wrap round to fit.
        {65536, 65536, 0},
        {65536, -65536, 16},
    };
    const std::string path = TempPath("pelmplay_bmp_truncated.bmp");
    for (const Case& c : cases) {
        // 14 bytes of file header and 40 of info header; fields left at zero include the
        // compression, where 0 means plain pixels.
        std::vector<uint8_t> bytes(54 + c.dataBytes, 0);
        bytes[0] = 'B';
        bytes[1] = 'M';
        Put32(bytes, 10, 54);
        Put32(bytes, 14, 40);
        Put32(bytes, 18, uint32_t(c.width));
        Put32(bytes, 22, uint32_t(c.height));
        bytes[26] = 1;
        bytes[28] = 32;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        // Closing flushes the bytes, so the reader sees the whole file.
        std::fclose(f);
        BmpImage image;
        std::string error;
        EXPECT_FALSE(ReadBmp(path, image, error)) << c.width << " x " << c.height;
        EXPECT_EQ(error, "truncated BMP file") << c.width << " x " << c.height;
    }
    std::remove(path.c_str());
}

}  // namespace
