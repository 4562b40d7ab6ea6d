// The real ffmpeg, called with the decode arguments every program uses:
// any name reaches it as a file, the sound arrives sample for sample, and a
// file that breaks off fails after the sound that was whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ffmpeg_decode.h"
#include "read_source.h"
#include "tool_runner.h"

namespace {

class FfmpegDecode : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveRealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
};

// Runs in `folder` while it lives, so that a name can be given as it is,
// with nothing before it.
struct InFolder {
    std::string old;
    explicit InFolder(const std::string& folder) {
        char here[4096];
        old = getcwd(here, sizeof here) ? here : "/";
        if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder;
    }
    ~InFolder() {
        if (chdir(old.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old;
    }
};

TEST_F(FfmpegDecode, AnyNameIsAFileAndDecodesSampleForSample) {
    TempDir work;
    const std::vector<int16_t> samples = TestSamples(44100 / 2);
    const std::string wav = WavBytes(samples, 44100);
    InFolder here(work.path());
    // Names ffmpeg would otherwise take for an option, a protocol, a
    // filter's arguments or its standard streams.
    for (const std::string name : {"-i", "-y song.wav", "pipe:1", "http:song.wav", "-", "a=b:c.wav",
                                   "it's a \"song\" [1] $HOME.wav"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteWholeFile(name, wav));
        std::string error;
        std::unique_ptr<AudioSource> source = StartFfmpegDecode(name, true, error);
        ASSERT_TRUE(source) << error;
        EXPECT_EQ(source->Title(), name);
        EXPECT_EQ(source->ExpectedFrames(), int64_t(samples.size() / 2));
        EXPECT_EQ(ReadToEnd(*source), samples);
        ASSERT_TRUE(source->Finished());
        EXPECT_EQ(source->Error(), "");
    }
}

TEST_F(FfmpegDecode, AFileThatBreaksOffFailsAfterTheSoundThatWasWhole) {
    TempDir work;
    const std::vector<int16_t> samples = TestSamples(3 * 44100);
    WriteWholeFile(work / "source.wav", WavBytes(samples, 44100));
    const std::string flac = work / "song.flac";
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -i '" + (work / "source.wav") + "' '" + flac + "'").c_str()), 0);
    const std::string bytes = ReadWholeFile(flac);
    const std::string cutOff = work / "cut off.flac";
    WriteWholeFile(cutOff, bytes.substr(0, bytes.size() / 2));

    std::string error;
    std::unique_ptr<AudioSource> source = StartFfmpegDecode(cutOff, true, error);
    ASSERT_TRUE(source) << error;
    const std::vector<int16_t> got = ReadToEnd(*source);
    ASSERT_TRUE(source->Finished());
    EXPECT_EQ(source->Error().rfind("ffmpeg failed (exit status ", 0), 0u) << source->Error();
    // About half of it came, and what came is the sound as it was.
    ASSERT_GT(got.size(), samples.size() / 4);
    ASSERT_LT(got.size(), samples.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), samples.begin()));
}

}  // namespace
