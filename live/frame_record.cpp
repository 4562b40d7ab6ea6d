/*
 * Creates a record with its eight-byte signature, then appends each frame as three raw writes, so
 * the structs' memory layout is the file format. The caller owns the returned file.
 */
#include "frame_record.h"

#include <cerrno>
#include <cstring>

FILE* OpenFrameRecord(const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite("PELMREC1", 1, 8, f) != 8) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        if (f) std::fclose(f);
        return nullptr;
    }
    return f;
}

bool WriteFrameRecord(FILE* file, const FrameRecordHeader& header, const int16_t* window,
                      size_t spanFrames, const VisAudioFrame& audio) {
    // Stops at the first short write; one window frame is two samples, 4 bytes.
    return std::fwrite(&header, sizeof header, 1, file) == 1 &&
           std::fwrite(window, sizeof(int16_t) * 2, spanFrames, file) == spanFrames &&
           std::fwrite(&audio, sizeof audio, 1, file) == 1;
}

