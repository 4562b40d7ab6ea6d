/*
 * Encodes a frame as a PNG in memory and writes byte buffers to disk. EncodePng filters the rows,
 * compresses them in one go and wraps the result in chunks; its three buffers belong to the caller
 * and keep their capacity from frame to frame.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// PNG stores its numbers with the highest byte first, whatever the machine's own order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum covers type and data. An empty chunk such
// as IEND thus has length 0 and a checksum over 4 bytes.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    Put32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool EncodePng(const FrameView& frame, PngBuffers& buffers) {
    std::vector<uint8_t>& scratch = buffers.rows;
    std::vector<uint8_t>& png = buffers.png;
    // Each row starts with one byte naming its filter: a width of 550 takes 1 + 1650 bytes.
    const size_t rowBytes = 1 + static_cast<size_t>(frame.width) * 3;
    scratch.resize(rowBytes * static_cast<size_t>(frame.height));
    uint8_t* p = scratch.data();
    // The "Sub" filter (each byte minus the one a pixel to its left) turns
    // the smooth trails into runs of small numbers, which deflate's
    // run-length mode packs quickly.
    for (int y = 0; y < frame.height; ++y) {
        const uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        *p++ = 1;
        // The first pixel has no left neighbour, and the filter counts a missing one as zero.
        uint32_t left = 0;
        for (int x = 0; x < frame.width; ++x) {
            // Differences wrap at 256, as the format requires: 0x08 after 0x10 is stored as 0xF8.
            const uint32_t c = row[x];
            *p++ = static_cast<uint8_t>((c >> 16) - (left >> 16));
            *p++ = static_cast<uint8_t>((c >> 8) - (left >> 8));
            *p++ = static_cast<uint8_t>(c - left);
            left = c;
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(scratch.size()));
    std::vector<uint8_t>& packed = buffers.packed;
    // This buffer only grows, so its size may exceed the data in it; packedSize holds the real
    // length.
    if (packed.size() < packedSize) packed.resize(packedSize);
    z_stream z = {};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    z.next_in = scratch.data();
    z.avail_in = static_cast<uInt>(scratch.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packedSize);
    // All input and room for the output are given at once, so a single call must reach the end of
    // the stream; anything else is a failure.
    const bool packedAll = deflate(&z, Z_FINISH) == Z_STREAM_END;
    packedSize = z.total_out;
    deflateEnd(&z);
    if (!packedAll) return false;

    png.clear();
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.insert(png.end(), signature, signature + 8);
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(frame.width));
    Put32(header, static_cast<uint32_t>(frame.height));
    const uint8_t rest[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter, no interlace
    header.insert(header.end(), rest, rest + 5);
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved at once because fclose may change errno before the message is built.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    error = "cannot write '" + path + "': " + std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return false;
}
