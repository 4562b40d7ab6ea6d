// Stands in for ffmpeg.exe, which this machine has no Windows build of:
// writes its arguments, as the C runtime's parser splits them, one per
// line in UTF-8 into the file named by FAKE_FFMPEG_LOG and its process id
// into FAKE_FFMPEG_PID, then FAKE_FFMPEG_SECONDS (default 1) of raw 16-bit
// stereo on standard output (sines on spectrum bins 70 and 20).
// FAKE_FFMPEG_FAIL makes it fail the way ffmpeg does: "start" before any
// sound, "end" after it.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "utf8_file.h"

namespace {

std::string Variable(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void WriteText(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

int Fail() {
    std::fprintf(stderr, "fake ffmpeg: Invalid data found when processing input\n");
    return 1;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string text;
    for (int i = 1; i < count; ++i) text += Utf8(args[i]) + "\n";
    WriteText(Variable("FAKE_FFMPEG_LOG"), text);
    WriteText(Variable("FAKE_FFMPEG_PID"), std::to_string(GetCurrentProcessId()));
    const std::string fail = Variable("FAKE_FFMPEG_FAIL");
    if (fail == "start") return Fail();

    const std::string seconds = Variable("FAKE_FFMPEG_SECONDS");
    const size_t frameCount = size_t(44100 * (seconds.empty() ? 1 : std::atoi(seconds.c_str())));
    const double pi = 3.14159265358979323846;
    std::vector<short> frames(2 * frameCount);
    for (size_t n = 0; n < frameCount; ++n) {
        frames[2 * n] = short(std::lround(20000 * std::sin(2 * pi * 70 * double(n) / 2048.0)));
        frames[2 * n + 1] = short(std::lround(20000 * std::sin(2 * pi * 20 * double(n) / 2048.0)));
    }
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    WriteFile(out, frames.data(), DWORD(frames.size() * sizeof(short)), &written, nullptr);
    return fail == "end" ? Fail() : 0;
}
