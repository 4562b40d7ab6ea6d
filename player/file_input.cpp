/*
 * Serves byte ranges of a disk file through stdio: Open measures the size once by seeking to the
 * end, and ReadAt checks each request against that figure, then seeks afresh before it reads.
 */
#include "file_input.h"

#include <cerrno>
#include <cstring>

#include "utf8_file.h"

namespace {

bool SeekTo(std::FILE* f, uint64_t offset, int whence) {
#if defined(_WIN32)
    return _fseeki64(f, static_cast<long long>(offset), whence) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}

uint64_t Tell(std::FILE* f) {
#if defined(_WIN32)
    long long at = _ftelli64(f);
#else
    long long at = ftello(f);
#endif
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

}  // namespace

FileByteInput::~FileByteInput() {
    if (file) std::fclose(file);
}

bool FileByteInput::Open(const std::string& path, std::string& error) {
    if (file) std::fclose(file);
    size = 0;
    file = OpenUtf8File(path, "rb");
    if (!file) {
        error = errno ? std::strerror(errno) : "cannot open the file";
        return false;
    }
    if (!SeekTo(file, 0, SEEK_END)) {
        error = "cannot seek in the file";
        std::fclose(file);
        file = nullptr;
        return false;
    }
    size = Tell(file);
    return true;
}

bool FileByteInput::ReadAt(uint64_t offset, void* buffer, size_t count) {
    // Subtracting avoids the overflow that offset + count could have: with size 100 and offset 90,
    // a count of 11 fails against 10. The offset test comes first, or size - offset could wrap.
    if (!file || offset > size || count > size - offset) return false;
    if (count == 0) return true;
    if (!SeekTo(file, offset, SEEK_SET)) return false;
    return std::fread(buffer, 1, count, file) == count;
}
