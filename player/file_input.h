// ByteInput over a file on disk, with 64-bit offsets.
#pragma once
#include <cstdio>
#include <string>

#include "wav_reader.h"

class FileByteInput : public ByteInput {
public:
    FileByteInput() = default;
    ~FileByteInput() override;
    FileByteInput(const FileByteInput&) = delete;
    FileByteInput& operator=(const FileByteInput&) = delete;

    // False (with error set to the system's reason) when it cannot be opened.
    bool Open(const std::string& path, std::string& error);
    uint64_t Size() const override { return size; }
    bool ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    std::FILE* file = nullptr;
    uint64_t size = 0;
};
