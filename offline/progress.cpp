/*
 * Draws a single status line that is rewritten in place on a terminal. StartProgress must come
 * first: it decides whether anything is shown and sets the clock readings that the later calls
 * measure from. The two update calls share one time stamp, so together they redraw at most once
 * per 100 ms, while EndProgress draws regardless.
 */
#include "progress.h"

#include <unistd.h>

#include <chrono>
#include <cstring>

// Steady clock, so changes to the system time cannot distort a difference; a single reading means
// nothing by itself.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FormatProgress(char* text, size_t size, int64_t done, int64_t total, int fps,
                    int64_t elapsedMicros) {
    const double seconds = elapsedMicros / 1e6;
    const double framesPerSecond = seconds > 0 ? done / seconds : 0;
    // For example, 500 frames in 2 s are 250 per second, which at 50 fps gives 5.0x.
    const double speed = framesPerSecond / fps;
    char bar[32] = "";
    char left[32] = "";
    if (total > 0) {
        const int width = 20;
        // Rounds down: 30 of 120 frames fill 5 of 20 cells. The loop bound keeps the bar at 20
        // cells even if done exceeds total.
        const int filled = static_cast<int>(done * width / total);
        bar[0] = '[';
        for (int i = 0; i < width; ++i) bar[1 + i] = i < filled ? '#' : '-';
        bar[width + 1] = ']';
        bar[width + 2] = ' ';
        bar[width + 3] = '\0';
        if (framesPerSecond > 0) {
            const int64_t rest = static_cast<int64_t>((total - done) / framesPerSecond + 0.5);
            std::snprintf(left, sizeof left, ", %d:%02d left", static_cast<int>(rest / 60),
                          static_cast<int>(rest % 60));
        }
    }
    if (total > 0)
        std::snprintf(text, size, "%s%lld/%lld frames, %.1fx real time%s", bar,
                      static_cast<long long>(done), static_cast<long long>(total), speed, left);
    else
        std::snprintf(text, size, "%lld frames, %.1fx real time", static_cast<long long>(done),
                      speed);
}

void StartProgress(Progress& p, bool show, int64_t totalFrames, int fps) {
    p.shown = show && isatty(fileno(p.out));
    p.total = totalFrames;
    p.fps = fps;
    p.startMicros = p.lastMicros = NowMicros();
}

void UpdateProgress(Progress& p, int64_t done) {
    if (!p.shown) return;
    const int64_t now = NowMicros();
    if (now - p.lastMicros < 100000) return;  // ten updates a second are plenty
    p.lastMicros = now;
    char text[160];
    FormatProgress(text, sizeof text, done, p.total, p.fps, now - p.startMicros);
    // The escape sequence erases what a longer previous text left behind.
    std::fprintf(p.out, "\r%s\x1b[K", text);
    std::fflush(p.out);
}

void UpdateLeadIn(Progress& p, int64_t done, int64_t total) {
    if (!p.shown) return;
    const int64_t now = NowMicros();
    if (now - p.lastMicros < 100000) return;
    p.lastMicros = now;
    std::fprintf(p.out, "\rlead-in before --start: %lld/%lld frames\x1b[K",
                 static_cast<long long>(done), static_cast<long long>(total));
    std::fflush(p.out);
}

void EndProgress(Progress& p, int64_t done) {
    if (!p.shown) return;
    char text[160];
    FormatProgress(text, sizeof text, done, p.total, p.fps, NowMicros() - p.startMicros);
    std::fprintf(p.out, "\r%s\x1b[K\n", text);
    std::fflush(p.out);
    // A repeated call then prints nothing.
    p.shown = false;
}
