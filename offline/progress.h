// A progress line on standard error: frames done, speed as a multiple of
// real time, time left. Shown only when standard error is a terminal.
#pragma once
#include <cstdint>
#include <cstdio>

struct Progress {
    bool shown = false;
    int64_t total = -1;   // frames to write; -1 when unknown
    int fps = 50;
    int64_t startMicros = 0;
    int64_t lastMicros = 0;
    FILE* out = stderr;
};

int64_t NowMicros();

// show: wanted at all (the terminal check is made here).
void StartProgress(Progress& p, bool show, int64_t totalFrames, int fps);
void UpdateProgress(Progress& p, int64_t done);
// While the unseen lead-in before --start renders.
void UpdateLeadIn(Progress& p, int64_t done, int64_t total);
// Ends the line; leaves the final figures on it.
void EndProgress(Progress& p, int64_t done);

// "12.3x real time, 0:42 left" and the bar, without the carriage return.
void FormatProgress(char* text, size_t size, int64_t done, int64_t total, int fps,
                    int64_t elapsedMicros);
