/*
 * Turns rendered frames into a video, a GIF or numbered PNG files, all behind the same WriteFrame,
 * Finish and Abort calls. An Open function builds a sink, runs its Start and hands the sink out
 * only when that succeeds. Video and GIF share one class and differ in the ffmpeg arguments they
 * pass: it streams pixels to a child process and gives the result its final name in Finish. The
 * PNG path writes each frame as a complete file and counts them, so that Abort knows what to
 * remove.
 */
#include "frame_sink.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ffmpeg_decode.h"
#include "child_process.h"
#include "png_writer.h"

namespace {

// The text after the last dot, with ASCII capitals lowered: "Clip.MP4" gives "mp4". A dot that
// comes before the last slash belongs to a folder name, so "a.b/clip" gives an empty string.
std::string LowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c += 32;
    return ext;
}

// Frames go to ffmpeg on a pipe and the sound into a file beside the
// video; once both are complete a second, quick ffmpeg run puts them
// together. (Feeding both through pipes of one ffmpeg can stall: it may
// wait on one pipe while we wait on the other.) The file appears under its
// own name only when all of that has worked.
class FfmpegSink : public FrameSink {
public:
    // Sets the names, claims the part files, then starts the encoder. Each failure after the first
    // file is created removes the parts again, because the destructor does nothing while there is
    // neither a running child nor an open sound file.
    bool Start(const std::string& finalPath, const std::vector<std::string>& encodeArgs,
               const std::vector<std::string>& containerArgs, const VideoFormat& format,
               std::string& error) {
        path = finalPath;
        videoPath = finalPath + ".video.part";
        soundPath = finalPath + ".sound.part";
        muxPath = finalPath + ".part";
        withAudio = format.withAudio;
        sampleRate = format.sampleRate;
        this->containerArgs = containerArgs;
        // Found out now rather than after a long render: can it be written?
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = "cannot write '" + path + "': it is a folder";
            return false;
        }
        // Opening for writing creates an empty file. ffmpeg gets the same name below, and its -y
        // lets it overwrite that file without asking.
        FILE* probe = std::fopen(videoPath.c_str(), "wb");
        if (!probe) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            return false;
        }
        std::fclose(probe);
        if (withAudio && !(sound = std::fopen(soundPath.c_str(), "wb"))) {
            error = "cannot write '" + soundPath + "': " + std::strerror(errno);
            RemoveParts();
            return false;
        }
        // Raw video has no header, so pixel format, size and rate must stand before the -i they
        // describe. A 0x00RRGGBB pixel lies in little-endian memory as B, G, R, 0, which is bgr0.
        // -nostdin keeps ffmpeg from reading the frame pipe as keyboard commands.
        std::vector<std::string> argv = {
            "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
            "-f", "rawvideo", "-pix_fmt", "bgr0",
            "-s", std::to_string(format.width) + "x" + std::to_string(format.height),
            "-r", std::to_string(format.fps), "-i", "pipe:0"};
        argv.insert(argv.end(), encodeArgs.begin(), encodeArgs.end());
        // Without sound the encode is the finished file; with it, a
        // Matroska file to copy the picture from.
        if (withAudio) argv.insert(argv.end(), {"-f", "matroska"});
        else argv.insert(argv.end(), containerArgs.begin(), containerArgs.end());
        // The output name must come last, after the options that apply to it. It ends in .part,
        // which tells ffmpeg no format, hence the explicit -f on either branch above.
        argv.push_back(FfmpegFileName(videoPath));
        ChildPipes pipes;
        pipes.input = true;
        if (!StartChild(argv, pipes, child, error)) {
            RemoveParts();
            return false;
        }
        // Sized once from the format, so each frame passed to WriteFrame must have exactly this
        // width and height.
        packed.resize(static_cast<size_t>(format.width) * format.height);
        return true;
    }
    // Covers a sink dropped without Finish or Abort: the part files go away with it.
    ~FfmpegSink() override {
        if (child.pid > 0 || sound) Abort();
    }
    // Sound is written first, then the picture. Any failure aborts the whole output here, so the
    // sink takes no more frames after a false return.
    bool WriteFrame(const FrameView& frame, const int16_t* audio, size_t audioFrames,
                    std::string& error) override {
        // The item size 4 is one stereo frame: two 16-bit samples.
        if (sound && audioFrames > 0 && std::fwrite(audio, 4, audioFrames, sound) != audioFrames) {
            error = "cannot write '" + soundPath + "': " + std::strerror(errno);
            Abort();
            return false;
        }
        // Rows in the frame can be wider than the picture, while ffmpeg expects them without gaps.
        // At width 550 and pitch 552, each row copies 2200 bytes and skips the 8 bytes of padding.
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(&packed[static_cast<size_t>(y) * frame.width],
                        frame.pixels + static_cast<size_t>(y) * frame.pitch,
                        static_cast<size_t>(frame.width) * 4);
        if (!WriteAll(child.input, packed.data(), packed.size() * 4)) {
            // The pipe broke: ffmpeg has stopped, and says why on its way out.
            std::string why;
            FinishChild(child, why);
            error = "ffmpeg stopped while writing '" + path + "' (" + why + ")";
            Abort();
            return false;
        }
        return true;
    }
    // The order matters: the encoder has to end well before its file is read back, the sound file
    // has to be closed before the second run opens it, and the rename comes last so that an
    // existing file of that name stays untouched until the new one is complete.
    bool Finish(std::string& error) override {
        std::string why;
        if (!FinishChild(child, why)) {
            error = "ffmpeg could not write '" + path + "' (" + why + ")";
            Abort();
            return false;
        }
        // The file to be renamed: the encode itself without sound, the joined file with it.
        std::string done = videoPath;
        if (withAudio) {
            // Closing flushes what stdio still buffers, so a full disk may show up only here. The
            // pointer is cleared before Abort, which would otherwise close the file a second time.
            const bool closed = std::fclose(sound) == 0;
            sound = nullptr;
            if (!closed) {
                error = "cannot write '" + soundPath + "': " + std::strerror(errno);
                Abort();
                return false;
            }
            // The sound file is bare samples, so its format, channel count and rate are spelled
            // out before its -i. The maps take the picture from the first input and the sound from
            // the second; the picture is copied, not encoded again.
            std::vector<std::string> argv = {
                "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                "-i", FfmpegFileName(videoPath), "-f", "s16le", "-ac", "2",
                "-ar", std::to_string(sampleRate), "-i", FfmpegFileName(soundPath),
                "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k"};
            argv.insert(argv.end(), containerArgs.begin(), containerArgs.end());
            argv.push_back(FfmpegFileName(muxPath));
            // The first ffmpeg has finished by now, so its child record is used again for the
            // second run, which needs no pipe for input.
            if (!StartChild(argv, ChildPipes(), child, error) || !FinishChild(child, why)) {
                // An empty reason leaves error as it is, so a message set by StartChild is not
                // replaced.
                if (why.size()) error = "ffmpeg could not add the sound to '" + path + "' (" + why + ")";
                Abort();
                return false;
            }
            done = muxPath;
        }
        // Both names lie in the same folder, so this is a plain rename that replaces an older file
        // in one step.
        if (std::rename(done.c_str(), path.c_str()) != 0) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            Abort();
            return false;
        }
        // With sound, the separate picture and sound files are still there. The file just renamed
        // no longer has its part name, so it is not touched.
        RemoveParts();
        return true;
    }
    // Can be called repeatedly: the sound pointer is cleared after closing, and removing a file
    // that is already gone does no harm. It leaves the file under the final name alone.
    void Abort() override {
        AbandonChild(child);
        if (sound) std::fclose(sound);
        sound = nullptr;
        RemoveParts();
    }

private:
    // Results are ignored because some of the three may not exist, such as the joined file in a
    // run without sound.
    void RemoveParts() {
        std::remove(videoPath.c_str());
        std::remove(soundPath.c_str());
        std::remove(muxPath.c_str());
    }

    std::string path, videoPath, soundPath, muxPath;
    std::vector<std::string> containerArgs;
    bool withAudio = false;
    int sampleRate = 0;
    FILE* sound = nullptr;
    ChildProcess child;
    // One frame without row padding, kept between calls to spare an allocation per frame.
    std::vector<uint32_t> packed;
};

// Unlike the ffmpeg sink, a failed WriteFrame here does not clean up by itself; earlier frames
// stay until Abort is called.
class PngFramesSink : public FrameSink {
public:
    bool Start(const std::string& folder, std::string& error) {
        dir = folder;
        struct stat st;
        if (stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = "'" + dir + "' exists and is not a folder";
                return false;
            }
            if (HoldsFrameFiles()) {
                error = "'" + dir + "' already holds frame files; choose an empty folder";
                return false;
            }
        } else if (!MakeFolders(error)) {
            return false;
        }
        if (access(dir.c_str(), W_OK) != 0) {
            error = "cannot write into '" + dir + "': " + std::strerror(errno);
            return false;
        }
        return true;
    }
    bool WriteFrame(const FrameView& frame, const int16_t*, size_t, std::string& error) override {
        char name[32];
        // Names count from 1 while count starts at 0. Six digits are a minimum, so frame 1000000
        // simply gets a longer name, and 32 bytes hold even a 20-digit number.
        std::snprintf(name, sizeof name, "frame-%06lu.png", static_cast<unsigned long>(count + 1));
        if (!EncodePng(frame, buffers)) {
            error = "cannot compress frame " + std::to_string(count + 1);
            return false;
        }
        if (!WriteFileBytes(dir + "/" + name, buffers.png, error)) return false;
        // Raised only after the file is written, so Abort's loop from 1 to count covers exactly
        // the frames that succeeded.
        ++count;
        return true;
    }
    bool Finish(std::string&) override { return true; }
    // Rebuilds the names with the same pattern as WriteFrame; the two must stay alike. Because
    // rmdir refuses a folder that still has something in it, files from elsewhere survive.
    void Abort() override {
        for (size_t i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06lu.png", static_cast<unsigned long>(i));
            std::remove((dir + "/" + name).c_str());
        }
        count = 0;
        // Folders made for this run go again, innermost first, if empty.
        for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
        made.clear();
    }

private:
    bool HoldsFrameFiles() const {
        DIR* d = opendir(dir.c_str());
        if (!d) return false;
        bool found = false;
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            // "frame-" and ".png" make 10 characters, so a longer name has at least one character
            // between them; it need not be a digit.
            if (n.size() > 10 && n.compare(0, 6, "frame-") == 0 &&
                n.compare(n.size() - 4, 4, ".png") == 0)
                found = true;
        }
        closedir(d);
        return found;
    }
    // Creates each missing level in turn: "a/b" tries "a", then "a/b". Starting at position 1
    // keeps the leading slash of an absolute path from yielding an empty name. Only folders that
    // mkdir really created are remembered, so Abort leaves older ones in place.
    bool MakeFolders(std::string& error) {
        for (size_t pos = 1; pos <= dir.size(); ++pos) {
            if (pos < dir.size() && dir[pos] != '/') continue;
            const std::string part = dir.substr(0, pos);
            if (mkdir(part.c_str(), 0777) == 0) {
                made.push_back(part);
            } else if (errno != EEXIST) {
                error = "cannot make the folder '" + part + "': " + std::strerror(errno);
                Abort();
                return false;
            }
        }
        return true;
    }

    std::string dir;
    std::vector<std::string> made;
    size_t count = 0;
    PngBuffers buffers;
};

}  // namespace

// Returns ffmpeg's own format names, which OpenVideoSink passes on after -f.
const char* VideoContainerFor(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == "mp4" || ext == "m4v") return "mp4";
    if (ext == "mov") return "mov";
    if (ext == "mkv") return "matroska";
    return nullptr;
}

bool IsGifName(const std::string& path) { return LowerExtension(path) == "gif"; }

std::unique_ptr<FrameSink> OpenVideoSink(const std::string& path, const VideoFormat& format,
                                         std::string& error) {
    const char* container = VideoContainerFor(path);
    if (!container) {
        error = "cannot tell the video format of '" + path + "': name it .mp4, .mov or .mkv";
        return nullptr;
    }
    // yuv420p, which every player takes, needs even sizes: an odd frame
    // gets one black column or row.
    const std::vector<std::string> encode = {
        "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "fast",
        "-crf", "18", "-pix_fmt", "yuv420p"};
    // These go to whichever ffmpeg run writes the final file. faststart moves the index to the
    // front, so playback can begin before the whole file has loaded; it is an option of the mp4
    // and mov writers, not of Matroska.
    std::vector<std::string> containerArgs;
    if (std::strcmp(container, "matroska") != 0) containerArgs = {"-movflags", "+faststart"};
    containerArgs.push_back("-f");
    containerArgs.push_back(container);
    std::unique_ptr<FfmpegSink> sink(new FfmpegSink);
    if (!sink->Start(path, encode, containerArgs, format, error)) return nullptr;
    return sink;
}

std::unique_ptr<FrameSink> OpenGifSink(const std::string& path, const VideoFormat& format,
                                       std::string& error) {
    // With sound off in this copy, Start gives the GIF arguments to the only ffmpeg run and Finish
    // skips the joining step.
    VideoFormat silent = format;
    silent.withAudio = false;
    // GIF delays count hundredths of a second, and browsers slow down any
    // below two: above 50 frames a second, frames are dropped instead.
    std::string filter = format.fps > 50 ? "fps=50," : "";
    // The stream is split because the palette is known only after the last frame: one copy feeds
    // palettegen, the other waits to be drawn with the result.
    filter += "split[a][b];[a]palettegen=stats_mode=diff[p];"
              "[b][p]paletteuse=dither=bayer:bayer_scale=3";
    std::unique_ptr<FfmpegSink> sink(new FfmpegSink);
    // A loop count of 0 means the GIF repeats forever.
    if (!sink->Start(path, {"-vf", filter, "-loop", "0"}, {"-f", "gif"}, silent, error))
        return nullptr;
    return sink;
}

std::unique_ptr<FrameSink> OpenPngFramesSink(const std::string& dir, std::string& error) {
    std::unique_ptr<PngFramesSink> sink(new PngFramesSink);
    if (!sink->Start(dir, error)) return nullptr;
    return sink;
}
