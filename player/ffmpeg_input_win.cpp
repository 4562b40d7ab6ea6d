// Sound files of any format, decoded by ffmpeg.exe as a child process
// whose standard output is a pipe into the player.
#include <windows.h>

#include <mutex>
#include <vector>

#include "command_line.h"
#include "ffmpeg_call.h"
#include "input_win.h"
#include "utf8_file.h"

namespace {

// The child and our ends of its pipe and log. Shared by the stream's
// reading thread and whoever stops the stream; the handles stay open until
// the last holder lets go.
struct Decoder {
    HANDLE output = nullptr;    // the read end of its standard output
    HANDLE errorLog = nullptr;  // a temporary file that holds its standard error
    HANDLE job = nullptr;       // ends the child when we end
    HANDLE process = nullptr;
    std::mutex mutex;
    bool stopped = false;
    ~Decoder() {
        for (HANDLE h : {output, errorLog, job, process})
            if (h) CloseHandle(h);
    }
};

// The last line the child wrote to its standard error.
std::string LastLineOf(HANDLE log) {
    if (!log) return "";
    std::string tail;
    char buffer[4096];
    DWORD got = 0;
    SetFilePointer(log, 0, nullptr, FILE_BEGIN);
    while (ReadFile(log, buffer, sizeof buffer, &got, nullptr) && got > 0) AppendLogTail(tail, buffer, got);
    return LastLine(tail);
}

// After the pipe's end: how the decoder exited.
std::string DecoderEnded(Decoder& d) {
    WaitForSingleObject(d.process, INFINITE);
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.stopped) return std::string();  // ended by us: no verdict wanted
    DWORD code = 0;
    if (!GetExitCodeProcess(d.process, &code)) return "ffmpeg.exe failed (its exit status is lost)";
    if (code == 0) return std::string();
    std::string why = "exit status " + std::to_string(code);
    const std::string last = LastLineOf(d.errorLog);
    if (!last.empty()) why += ": " + last;
    return "ffmpeg.exe failed (" + why + ")";
}

void StopDecoder(Decoder& d) {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.stopped = true;
    // Its end closes the pipe, which ends a read that waits on it.
    TerminateProcess(d.process, 1);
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

// A temporary file for the child's standard error, gone when closed.
HANDLE TemporaryLog(SECURITY_ATTRIBUTES& inherit) {
    wchar_t folder[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"pel", 0, name)) return nullptr;
    HANDLE log = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    return log == INVALID_HANDLE_VALUE ? nullptr : log;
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
    std::wstring line = Wide(JoinCommandLine(ffmpeg, FfmpegDecodeArguments(path)));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16)) {
        error = "cannot make a pipe for ffmpeg.exe";
        return nullptr;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    auto decoder = std::make_shared<Decoder>();
    decoder->output = readEnd;
    decoder->errorLog = TemporaryLog(inherit);
    decoder->job = KillOnCloseJob();
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nothing;
    start.hStdOutput = writeEnd;
    // Without a log its messages go where ours do.
    start.hStdError = decoder->errorLog ? decoder->errorLog : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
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

    StreamProducer producer;
    // The reads need no lock: only the reading thread makes them.
    producer.read = [decoder](uint8_t* buffer, size_t count) -> size_t {
        DWORD got = 0;
        // A failed read is the pipe's end (the child closed it, or ended).
        if (!ReadFile(decoder->output, buffer, DWORD(count), &got, nullptr)) return 0;
        return got;
    };
    producer.ended = [decoder] { return DecoderEnded(*decoder); };
    producer.stop = [decoder] { StopDecoder(*decoder); };
    return MakeStreamSource(std::move(producer), BaseName(path));
}
