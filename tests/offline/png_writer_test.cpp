/*
 * Encodes a small picture with EncodePng and takes the bytes apart again using only zlib. The test
 * goes from signature and header through the chunks, then unpacks the joined image data, undoes
 * the row filter and compares each pixel with its source.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "png_writer.h"

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(PngWriter, DecodesBackToTheFramePixels) {
    // An odd width and a padded pitch: only width pixels per row are kept.
    const int w = 5, h = 3, pitch = 8;
    // The padding is white, so any of it reaching the file would show.
    std::vector<uint32_t> pixels(pitch * h, 0xFFFFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * pitch + x] = 0xAA000000u | (x * 40) << 16 | (y * 90) << 8 | (x + y);
    PngBuffers buffers;
    ASSERT_TRUE(EncodePng(FrameView{pixels.data(), pitch, w, h}, buffers));
    const std::vector<uint8_t>& png = buffers.png;
    // 8 for the signature, 25 for IHDR, 12 each for an empty IDAT and IEND. The fixed offsets
    // below depend on it.
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(Be32(png.data() + 16), uint32_t(w));
    EXPECT_EQ(Be32(png.data() + 20), uint32_t(h));
    // Each chunk's CRC covers its type and data.
    size_t at = 8;
    std::vector<uint8_t> packed;
    while (at + 12 <= png.size()) {
        const uint32_t size = Be32(&png[at]);
        // Checked before the CRC is read, so a wrong length cannot lead past the end.
        ASSERT_LE(at + 12 + size, png.size());
        const uLong crc = crc32(0, &png[at + 4], size + 4);
        EXPECT_EQ(Be32(&png[at + 8 + size]), uint32_t(crc));
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            packed.insert(packed.end(), &png[at + 8], &png[at + 8 + size]);
        at += 12 + size;
    }
    EXPECT_EQ(at, png.size());
    // IEND has no data, so its type and CRC are the last 8 bytes.
    EXPECT_EQ(std::memcmp(&png[png.size() - 8], "IEND", 4), 0);

    std::vector<uint8_t> raw(h * (1 + 3 * w));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, packed.data(), packed.size()), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &raw[y * (1 + 3 * w)];
        ASSERT_LE(row[0], 1) << "filter None or Sub";
        // Adds the byte one pixel back, already restored; the first pixel is stored as it is.
        if (row[0] == 1)
            for (int i = 4; i <= 3 * w; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 3]);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[y * pitch + x];
            EXPECT_EQ(row[1 + 3 * x], (p >> 16) & 0xFF);
            EXPECT_EQ(row[2 + 3 * x], (p >> 8) & 0xFF);
            EXPECT_EQ(row[3 + 3 * x], p & 0xFF);
        }
    }
}

}  // namespace
