// PNG files of frames, through zlib.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/frame_view.h"

// Buffers reused from frame to frame.
struct PngBuffers {
    std::vector<uint8_t> rows, packed, png;
};

// Encodes the frame's width x height pixels (0x00RRGGBB) as an 8-bit RGB
// PNG into buffers.png; false when zlib fails (out of memory).
bool EncodePng(const FrameView& frame, PngBuffers& buffers);

// Writes the bytes to path; false with a message on failure (a partial
// file is removed).
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error);
