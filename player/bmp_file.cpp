/*
 * Writes and reads uncompressed BMP files, with pixels in memory as 0x00RRGGBB, top row first.
 * WriteBmp produces 24-bit files with the bottom row first. ReadBmp loads the whole file, checks
 * the header against its size before touching pixels, and takes 24 or 32 bits in either row order.
 * Header fields pass through small byte helpers, so the machine's byte order and alignment do not
 * matter.
 */
#include "bmp_file.h"

#include <cstdio>
#include <cstring>

#include "utf8_file.h"

namespace {

void Put16(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
unsigned Get16(const uint8_t* p) { return unsigned(p[0] | p[1] << 8); }

}  // namespace

bool WriteBmp(const std::string& path, const BmpImage& image) {
    // Checked before the file is opened, so a mismatched image does not overwrite an existing
    // file.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const size_t rowBytes = (size_t(image.width) * 3 + 3) & ~size_t(3);
    const size_t dataBytes = rowBytes * size_t(image.height);
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    // 54 is the 14-byte file header plus the 40-byte info header. A 2 x 3 image has rows of 8
    // bytes, so 24 of data and 78 in all.
    Put32(header + 2, uint32_t(54 + dataBytes));
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, uint32_t(image.width));
    Put32(header + 22, uint32_t(image.height));  // positive: bottom row first
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    Put32(header + 34, uint32_t(dataBytes));
    Put32(header + 38, 2835);  // 72 dpi
    Put32(header + 42, 2835);
    std::FILE* f = OpenUtf8File(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // Starts as zeros and only the pixel bytes are overwritten, so the padding stays 0 in each
    // row.
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = image.height - 1; ok && y >= 0; --y) {
        const uint32_t* src = &image.pixels[size_t(y) * size_t(image.width)];
        for (int x = 0; x < image.width; ++x) {
            row[size_t(x) * 3] = uint8_t(src[x]);
            row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(src[x] >> 16);
        }
        ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
    }
    // fclose comes first so the file is closed even after a failed write; its own result counts
    // because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool ReadBmp(const std::string& path, BmpImage& image, std::string& error) {
    // Emptied first, so a failed read leaves no old picture behind.
    image = BmpImage();
    std::FILE* f = OpenUtf8File(path, "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // 54 bytes cover each header field read below.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    const uint32_t offset = Get32(&bytes[10]);
    const int32_t width = int32_t(Get32(&bytes[18]));
    const int32_t rawHeight = int32_t(Get32(&bytes[22]));
    const unsigned bits = Get16(&bytes[28]);
    const uint32_t compression = Get32(&bytes[30]);
    const bool topDown = rawHeight < 0;
    // A negative height marks the top row as first. It is widened before the sign changes because
    // the lowest 32-bit value has no positive counterpart.
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if ((bits != 24 && bits != 32) || (compression != 0 && !(bits == 32 && compression == 3)) ||
        width <= 0 || height <= 0 || width > 65536 || height > 65536) {
        error = "unsupported BMP layout";
        return false;
    }
    const size_t bpp = bits / 8;
    // At 5 pixels, 24 bits give 15 bytes padded to 16, while 32 bits give 20 and need no padding.
    // The check below compares offset with the size first, so its subtraction cannot wrap.
    const size_t rowBytes = (size_t(width) * bpp + 3) & ~size_t(3);
    // In 64 bits: the 32-bit player's size_t cannot hold every width x height.
    if (offset > bytes.size() || uint64_t(rowBytes) * uint64_t(height) > bytes.size() - offset) {
        error = "truncated BMP file";
        return false;
    }
    image.width = width;
    image.height = int(height);
    image.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < image.height; ++y) {
        // With 3 rows stored bottom first, y 0 comes from file row 2.
        const int fileRow = topDown ? y : image.height - 1 - y;
        const uint8_t* src = &bytes[offset + size_t(fileRow) * rowBytes];
        for (int x = 0; x < width; ++x) {
            // Blue comes first; the fourth byte of a 32-bit pixel is ignored, so the top byte in
            // memory is 0.
            const uint8_t* p = src + size_t(x) * bpp;
            image.pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
    }
    return true;
}
