// Child programs (ffmpeg) started with an argument vector, never a shell,
// so names with spaces, quotes or dashes reach them as they are.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int input = -1;       // write end of the child's standard input, or -1
    int output = -1;      // read end of the child's standard output, or -1
    int extraInput = -1;  // write end of the child's descriptor 3, or -1
    int errorLog = -1;    // an unlinked file that holds the child's stderr
};

struct ChildPipes {
    bool input = false;
    bool output = false;
    bool extraInput = false;
};

// Set by the SIGINT/SIGTERM handler: blocking pipe reads and writes give
// up instead of retrying when it is set.
extern volatile sig_atomic_t StopSignal;

// Starts argv[0], looked up on PATH. False with a message when it cannot be
// started (for a missing program the message says so).
bool StartChild(const std::vector<std::string>& argv, const ChildPipes& pipes,
                ChildProcess& child, std::string& error);

// Closes the pipes that are still open and waits for the child. True when
// it exited with status 0; otherwise false with a message that carries the
// last line the child wrote to its standard error.
bool FinishChild(ChildProcess& child, std::string& error);

// Ends a child that is no longer wanted and reaps it.
void AbandonChild(ChildProcess& child);

// Closes one pipe end and marks it closed.
void ClosePipe(int& fd);

// Writes all bytes, retrying short writes; false on an error (a child that
// went away shows as EPIPE).
bool WriteAll(int fd, const void* data, size_t size);
