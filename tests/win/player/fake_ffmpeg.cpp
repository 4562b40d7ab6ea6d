// Stands in for ffmpeg.exe, which this machine has no Windows build of:
// writes its arguments, as the C runtime's parser splits them, one per
// line in UTF-8 into the file named by FAKE_FFMPEG_LOG, then a second of
// raw 16-bit stereo on standard output (sines on spectrum bins 70 and 20).
// FAKE_FFMPEG_FAIL makes it fail at once the way ffmpeg does.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "utf8_file.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    char path[MAX_PATH] = {};
    if (GetEnvironmentVariableA("FAKE_FFMPEG_LOG", path, sizeof path)) {
        std::string text;
        for (int i = 1; i < count; ++i)
            text += Utf16ToUtf8(reinterpret_cast<const char16_t*>(args[i])) + "\n";
        if (std::FILE* f = std::fopen(path, "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    char fail[8] = {};
    if (GetEnvironmentVariableA("FAKE_FFMPEG_FAIL", fail, sizeof fail) && fail[0]) {
        std::fprintf(stderr, "fake ffmpeg: Invalid data found when processing input\n");
        return 1;
    }
    const double pi = 3.14159265358979323846;
    std::vector<short> frames(2 * 44100);
    for (size_t n = 0; n < frames.size() / 2; ++n) {
        frames[2 * n] = short(std::lround(20000 * std::sin(2 * pi * 70 * double(n) / 2048.0)));
        frames[2 * n + 1] = short(std::lround(20000 * std::sin(2 * pi * 20 * double(n) / 2048.0)));
    }
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    WriteFile(out, frames.data(), DWORD(frames.size() * sizeof(short)), &written, nullptr);
    return 0;
}
