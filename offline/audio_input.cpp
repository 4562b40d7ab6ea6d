#include "audio_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "descriptor_stream.h"
#include "ffmpeg_decode.h"

namespace {

bool LooksLikeWav(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[12] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

std::unique_ptr<AudioSource> Decode(const std::string& name, bool probe, std::string& error) {
    std::unique_ptr<AudioSource> source = StartFfmpegDecode(name, probe, error);
    if (!source) error = "cannot decode '" + name + "': " + error;
    return source;
}

}  // namespace

std::string DescribeInput(const std::string& name) {
    if (name.empty()) return "the demo tune";
    if (name == "-") return "standard input";
    return "'" + name + "'";
}

std::unique_ptr<AudioSource> OpenAudioInput(const std::string& name, std::string& error) {
    if (name.empty()) return MakeDemoSource();
    if (name == "-") return MakeStreamSource(DescriptorProducer(0), "standard input");

    struct stat st;
    if (access(name.c_str(), R_OK) != 0 || stat(name.c_str(), &st) != 0) {
        error = "cannot open '" + name + "': " + std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "'" + name + "' is a folder, not a sound file";
        return nullptr;
    }
    // A FIFO or a device is read once, by ffmpeg alone: a look at its
    // first bytes, or ffprobe's, would take them from the decoder.
    if (!S_ISREG(st.st_mode)) return Decode(name, false, error);
    if (!LooksLikeWav(name)) return Decode(name, true, error);
    std::string why;
    std::unique_ptr<AudioSource> wav = OpenWavSource(name, why);
    if (wav) return wav;
    // Encodings the reader does not take (ADPCM, a-law, ...) may still
    // decode through ffmpeg; a damaged file is reported as it is.
    if (why.find("unsupported") != std::string::npos) return Decode(name, true, error);
    error = "'" + name + "' is not a usable WAV file: " + why;
    return nullptr;
}
