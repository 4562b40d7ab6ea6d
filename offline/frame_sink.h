// Where finished frames go: an H.264 video or a GIF through ffmpeg, or
// numbered PNG files. Nothing half-made is left behind: a video is written
// under a temporary name and renamed when complete, and frames written by a
// run that fails are removed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "render/frame_view.h"

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // One video frame and the audio heard during it (interleaved stereo).
    virtual bool WriteFrame(const FrameView& frame, const int16_t* audio, size_t audioFrames,
                            std::string& error) = 0;
    // Completes the output; false with a message when that fails (the
    // output is removed then).
    virtual bool Finish(std::string& error) = 0;
    // Removes whatever was written.
    virtual void Abort() = 0;
};

struct VideoFormat {
    int width = 0, height = 0, fps = 0;
    int sampleRate = 0;       // of the audio track
    bool withAudio = true;    // videos carry the sound
};

// H.264 in .mp4 (.m4v), .mov or .mkv by the file's extension.
std::unique_ptr<FrameSink> OpenVideoSink(const std::string& path, const VideoFormat& format,
                                         std::string& error);
// An animated GIF that loops, with a palette made for its frames.
std::unique_ptr<FrameSink> OpenGifSink(const std::string& path, const VideoFormat& format,
                                       std::string& error);
// frame-000001.png, frame-000002.png, ... in dir (made when missing; it
// must not already hold frame files).
std::unique_ptr<FrameSink> OpenPngFramesSink(const std::string& dir, std::string& error);

// The container ffmpeg writes for a video file name, or null when the
// extension is not one we make.
const char* VideoContainerFor(const std::string& path);

// Whether the name ends in .gif, in any letter case.
bool IsGifName(const std::string& path);
