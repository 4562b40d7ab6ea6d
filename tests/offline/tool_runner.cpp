/*
 * Runs pelm-render as a child process for the tests and supplies the files, sound and ffmpeg
 * checks they need. RunTool does a whole run in one call and returns status and output. StartTool
 * leaves the child running instead: its caller must pass the pid to WaitTool, which reaps it, and
 * close the pipe end it was given.
 */
#include "tool_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

ToolRun RunTool(const std::vector<std::string>& args, const ToolSetup& setup) {
    ToolRun run;
    char outName[] = "/tmp/pelm-render-test-out-XXXXXX";
    char errName[] = "/tmp/pelm-render-test-err-XXXXXX";
    // Files, not pipes: the child can print any amount while this process sits in waitpid, where a
    // full pipe would block both. Unlinked at once, they live on through the descriptors and leave
    // nothing behind.
    const int outFd = mkstemp(outName), errFd = mkstemp(errName);
    unlink(outName);
    unlink(errName);

    std::vector<std::string> env;
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    if (setup.onlyPrefixPath) path = setup.pathPrefix;
    else if (!setup.pathPrefix.empty()) path = setup.pathPrefix + ":" + path;
    // PATH is left out of the copy so that the one added below is the only one from here.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PATH=", 5) != 0) env.push_back(*e);
    env.push_back("PATH=" + path);
    env.insert(env.end(), setup.env.begin(), setup.env.end());
    std::vector<char*> envp;
    // envp points into env's strings, so env must not change from here until the spawn; the same
    // goes for argv and argp.
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    std::vector<std::string> argv = {PELM_RENDER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(&a[0]);
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0,
                                     setup.stdinFile.empty() ? "/dev/null" : setup.stdinFile.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // File actions run in the order added: a relative stdinFile is opened before the change of
    // folder and so resolves against this process's folder.
    if (!setup.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.cwd.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If the spawn fails, exitCode stays -1 and both texts stay empty.
    if (rc == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    for (auto [fd, text] : {std::pair<int, std::string*>{outFd, &run.out}, {errFd, &run.err}}) {
        // The child wrote through a shared file offset, which now stands at the end; without the
        // seek nothing would be read.
        lseek(fd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, n);
        close(fd);
    }
    return run;
}

bool OneErrorLine(const ToolRun& run, const std::string& says) {
    // The prefix test comes first and fails on empty output, so back() is never called on an empty
    // string. The first newline being the last character proves there is only one line.
    return run.err.compare(0, 13, "pelm-render: ") == 0 && run.err.back() == '\n' &&
           run.err.find('\n') == run.err.size() - 1 && run.err.find(says) != std::string::npos;
}

pid_t StartTool(const std::vector<std::string>& args, int& stdinFd, const std::string& errPath) {
    int fds[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see its end. The dup2 onto 0 clears the flag for the copy.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> argv = {PELM_RENDER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(&a[0]);
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    // The caller owns this descriptor, even when the spawn failed and -1 is returned; closing it
    // ends the child's input.
    stdinFd = fds[1];
    return pid;
}

int WaitTool(pid_t pid, int maxSeconds) {
    int status = 0;
    for (int waited = 0;; waited += 10) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        // waited counts milliseconds slept, 10 a round: a limit of 20 seconds allows 2000 rounds.
        // The killed child is still reaped, so no zombie remains.
        if (waited >= maxSeconds * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TempDir::TempDir() {
    char name[] = "/tmp/pelm-render-test-XXXXXX";
    dir = mkdtemp(name);
}

TempDir::~TempDir() {
    const std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    // A missing folder gives the same empty list as an empty one; use Exists to tell them apart.
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int16_t> TestSamples(size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        // A 60 Hz burst in the first 50 ms of every 250 ms.
        const double beat = std::fmod(t, 0.25) < 0.05 ? std::sin(2 * M_PI * 60 * t) : 0;
        const double left = 0.4 * std::sin(2 * M_PI * 440 * t) + 0.4 * beat;
        const double right = 0.3 * std::sin(2 * M_PI * 1320 * t + 1) + 0.5 * beat;
        // The amplitudes sum to at most 0.8 in either channel, about 26213 after scaling, so the
        // cast cannot overflow.
        s[2 * i] = static_cast<int16_t>(left * 32767);
        s[2 * i + 1] = static_cast<int16_t>(right * 32767);
    }
    return s;
}

bool HaveRealFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

bool HaveEncoder(const std::string& name) {
    const std::string command =
        "ffmpeg -hide_banner -encoders 2>/dev/null | grep -qw '" + name + "'";
    return std::system(command.c_str()) == 0;
}
