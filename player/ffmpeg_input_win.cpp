// Sound files of any format, decoded by ffmpeg.exe as a child process
// whose standard output is a pipe into the player.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "command_line.h"
#include "input_win.h"
#include "utf8_file.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    const std::u16string w = Utf8ToUtf16(utf8);
    return std::wstring(w.begin(), w.end());
}

std::string Utf8(const wchar_t* wide, size_t length) {
    return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide), length));
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The child's end of things: the pipe we read and the job that ends the
// child with us. Shared with the reading thread, which may outlive the source.
struct Decoder {
    HANDLE output = nullptr;
    HANDLE job = nullptr;
    HANDLE process = nullptr;
    std::string name;  // the file, for the message when decoding fails
    ~Decoder() {
        if (output) CloseHandle(output);
        if (job) CloseHandle(job);
        if (process) CloseHandle(process);
    }
};

// At the end of the output: a decoder that failed says so, after its own
// message on the same standard error.
void ReportEnd(const Decoder& decoder) {
    DWORD code = 0;
    if (WaitForSingleObject(decoder.process, 5000) != WAIT_OBJECT_0 || !GetExitCodeProcess(decoder.process, &code) ||
        code == 0)
        return;
    std::fprintf(stderr, "pelmplay: %s: ffmpeg.exe could not decode it (exit status %lu)\n", decoder.name.c_str(),
                 static_cast<unsigned long>(code));
    std::fflush(stderr);
}

// A job whose last handle, closed when we end, ends the decoder too.
HANDLE KillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

}  // namespace

std::string FindFfmpeg(const std::string& programFolder) {
    const std::string beside = programFolder + "\\ffmpeg.exe";
    if (IsFile(beside)) return beside;
    std::vector<wchar_t> found(MAX_PATH);
    while (true) {
        const DWORD n = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, DWORD(found.size()), found.data(), nullptr);
        if (n == 0) return "";
        if (n < found.size()) return Utf8(found.data(), n);
        if (found.size() >= 32768) return "";
        found.resize(n + 1);
    }
}

std::unique_ptr<AudioSource> OpenFfmpegSource(const std::string& ffmpeg, const std::string& path,
                                              std::string& error) {
    // "file:" so that no name is taken for an option or another protocol.
    const std::vector<std::string> arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-i",
                                                "file:" + path, "-vn", "-f", "s16le", "-ac", "2",
                                                "-ar", "44100", "-"};
    std::wstring line = Wide(JoinCommandLine(ffmpeg, arguments));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16)) {
        error = "cannot make a pipe for ffmpeg.exe";
        return nullptr;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nothing;
    start.hStdOutput = writeEnd;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);  // its own messages reach the user
    PROCESS_INFORMATION child{};
    auto decoder = std::make_shared<Decoder>();
    decoder->output = readEnd;
    decoder->job = KillOnCloseJob();
    const BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &start, &child);
    const DWORD startError = GetLastError();
    CloseHandle(writeEnd);  // ours; the pipe ends when the child's copy closes
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    if (!started) {
        error = "cannot start " + ffmpeg + " (system error " + std::to_string(startError) + ")";
        return nullptr;
    }
    if (decoder->job) AssignProcessToJobObject(decoder->job, child.hProcess);
    ResumeThread(child.hThread);
    CloseHandle(child.hThread);
    decoder->process = child.hProcess;
    decoder->name = path;
    return MakeStreamSource(
        [decoder](uint8_t* buffer, size_t count) -> size_t {
            DWORD got = 0;
            if (!ReadFile(decoder->output, buffer, DWORD(count), &got, nullptr) || got == 0) {
                ReportEnd(*decoder);
                return 0;
            }
            return got;
        },
        BaseName(path));
}
