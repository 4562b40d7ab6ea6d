/*
 * Runs child programs over pipes and reports how they ended. StartChild fills a ChildProcess with
 * our pipe ends and a log descriptor, the caller moves data through them, and FinishChild or
 * AbandonChild then closes them and reaps the child. StopSignal cuts short the retries in
 * WriteAll.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ffmpeg_call.h"

extern char** environ;

volatile sig_atomic_t StopSignal = 0;

namespace {

// Close-on-exec keeps our ends out of children started later; a write end left open there would
// hold back the end of input its reader waits for.
bool MakePipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

std::string LastLineOf(int fd) {
    if (fd < 0) return "";
    std::string tail;
    char buffer[4096];
    // The child's stderr shares this file offset, which its writes have moved forward.
    if (lseek(fd, 0, SEEK_SET) < 0) return "";
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) AppendLogTail(tail, buffer, static_cast<size_t>(n));
    return LastLine(tail);
}

}  // namespace

void ClosePipe(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR && !StopSignal) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool StartChild(const std::vector<std::string>& argv, const ChildPipes& pipes,
                ChildProcess& child, std::string& error) {
    child = ChildProcess();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, extra[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* p : {in, out, extra})
            for (int i = 0; i < 2; ++i) ClosePipe(p[i]);
    };
    if ((pipes.input && !MakePipe(in)) || (pipes.output && !MakePipe(out)) ||
        (pipes.extraInput && !MakePipe(extra))) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    char logName[] = "/tmp/pelm-render-child-XXXXXX";
    int log = mkostemp(logName, O_CLOEXEC);
    // Unlinked at once, so the file vanishes with its last descriptor. Without a log the child
    // writes to our stderr and failure messages carry no last line.
    if (log >= 0) unlink(logName);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies the child keeps.
    if (pipes.input) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (pipes.output) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (pipes.extraInput) posix_spawn_file_actions_adddup2(&actions, extra[0], 3);
    if (log >= 0) posix_spawn_file_actions_adddup2(&actions, log, 2);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns its error code instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (rc == ENOENT)
            error = argv[0] + " not found on PATH; install it (Debian package " + argv[0] + ")";
        else
            error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        closeAll();
        if (log >= 0) close(log);
        return false;
    }
    // The child has its own copies. While we kept out[1] open, reads of out[0] would never see the
    // end.
    ClosePipe(in[0]);
    ClosePipe(out[1]);
    ClosePipe(extra[0]);
    child.pid = pid;
    child.input = in[1];
    child.output = out[0];
    child.extraInput = extra[1];
    child.errorLog = log;
    return true;
}

bool FinishChild(ChildProcess& child, std::string& error) {
    // The pipes close before the wait: a child reading its input sees the end, and one still
    // writing fails instead of blocking on a full pipe.
    ClosePipe(child.input);
    ClosePipe(child.extraInput);
    ClosePipe(child.output);
    if (child.pid < 0) return true;
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child reaped, so a later call neither waits for nor signals a reused number.
    child.pid = -1;
    const std::string last = LastLineOf(child.errorLog);
    ClosePipe(child.errorLog);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        error = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        error = std::string("killed by signal ") + std::to_string(WTERMSIG(status));
    else
        error = "failed";
    if (!last.empty()) error += ": " + last;
    return false;
}

void AbandonChild(ChildProcess& child) {
    // The check matters: kill with pid -1 would signal every process we may signal.
    if (child.pid > 0) kill(child.pid, SIGTERM);
    std::string ignored;
    FinishChild(child, ignored);
}
