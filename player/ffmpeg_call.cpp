#include "ffmpeg_call.h"

#include "audio_source.h"

std::string FfmpegFileName(const std::string& path) { return "file:" + path; }

std::vector<std::string> FfmpegDecodeArguments(const std::string& path) {
    // -nostdin: standard input may be the user's terminal or our own pipe.
    // -xerror: a damaged or cut-off file fails instead of ending early in
    // silence as if it were whole.
    return {"-nostdin", "-hide_banner", "-loglevel", "error", "-xerror",
            "-i", FfmpegFileName(path), "-vn", "-f", "s16le", "-acodec", "pcm_s16le",
            "-ac", "2", "-ar", std::to_string(STREAM_SAMPLE_RATE), "pipe:1"};
}

std::string LastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t cut = text.find_last_of("\r\n");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

void AppendLogTail(std::string& tail, const char* bytes, size_t count) {
    tail.append(bytes, count);
    if (tail.size() > 65536) tail.erase(0, tail.size() - 4096);
}
