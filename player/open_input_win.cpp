#include <windows.h>

#include "command_line.h"
#include "input_win.h"
#include "utf8_file.h"

namespace {

std::unique_ptr<AudioSource> StandardInput() {
    // The raw handle, not stdio: a read left blocked in a pipe must not
    // hold a lock that the program's exit waits for.
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    return MakeStreamSource(
        [in](uint8_t* buffer, size_t count) -> size_t {
            DWORD got = 0;
            if (!ReadFile(in, buffer, DWORD(count), &got, nullptr)) return 0;
            return got;
        },
        "standard input");
}

// The first bytes of a file (fewer when it is shorter); false when it
// cannot be opened.
bool FileStart(const std::string& path, size_t count, std::string& bytes) {
    std::FILE* f = OpenUtf8File(path, "rb");
    if (!f) return false;
    bytes.assign(count, '\0');
    bytes.resize(std::fread(&bytes[0], 1, count, f));
    std::fclose(f);
    return true;
}

}  // namespace

std::unique_ptr<AudioSource> OpenInput(const std::string& input, const std::string& programFolder,
                                       std::string& error) {
    if (input.empty()) return MakeDemoSource();
    if (input == "-") return StandardInput();
    if (IsFolder(input)) {
        error = "is a folder, not a sound file";
        return nullptr;
    }
    // A missing or unreadable file: the WAV reader names the reason.
    std::string start;
    if (!FileStart(input, 4, start) || start == "RIFF") return OpenWavSource(input, error);
    if (start.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    const std::string ffmpeg = FindFfmpeg(programFolder);
    if (ffmpeg.empty()) {
        error = "not a WAV file, and there is no ffmpeg.exe beside pelmplay or on the PATH to decode it; "
                "pipe it in instead: ffmpeg -i " +
                QuoteArgument(input) + " -f s16le -ac 2 -ar 44100 - | pelmplay -";
        return nullptr;
    }
    return OpenFfmpegSource(ffmpeg, input, error);
}
