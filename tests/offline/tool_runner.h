// Runs pelm-render as a child, the way a user's shell would, and keeps what
// it printed.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_files.h"
#include "wav_fixture.h"

struct ToolRun {
    int exitCode = -1;  // 128 + signal when killed
    std::string out, err;
};

struct ToolSetup {
    std::string cwd;           // empty: this process's
    std::string pathPrefix;    // put before PATH
    bool onlyPrefixPath = false;  // PATH is the prefix alone
    std::string stdinFile;     // empty: /dev/null
    std::vector<std::string> env;  // extra NAME=VALUE
};

ToolRun RunTool(const std::vector<std::string>& args, const ToolSetup& setup = ToolSetup());

// The run wrote one "pelm-render: " line to standard error, holding `says`.
bool OneErrorLine(const ToolRun& run, const std::string& says);

// Starts the tool with its standard input on a pipe whose write end is
// returned in stdinFd (its standard output goes to /dev/null, its standard
// error to errPath, or /dev/null when that is empty).
pid_t StartTool(const std::vector<std::string>& args, int& stdinFd,
                const std::string& errPath = std::string());
// Waits for it: the exit status, or 128 + signal. One still running after
// maxSeconds is killed, and -1 returned.
int WaitTool(pid_t pid, int maxSeconds = 60);

// A fresh empty folder under /tmp, removed with everything in it at exit of
// the test that made it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

bool Exists(const std::string& path);
std::vector<std::string> ListDir(const std::string& path);  // sorted, no . and ..

// Deterministic music-like samples: two tones and a beat.
std::vector<int16_t> TestSamples(size_t frames);

// Whether the real ffmpeg is on PATH, and whether it has this encoder.
bool HaveRealFfmpeg();
bool HaveEncoder(const std::string& name);
