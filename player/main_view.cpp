/*
 * Decides which window parts differ between two views and words the time and the info line,
 * holding no state between calls.
 */
#include "main_view.h"

#include <cstdio>

unsigned ChangedMainParts(const MainView& shown, const MainView& now) {
    unsigned parts = 0;
    if (shown.second != now.second || shown.state != now.state) parts |= MAIN_PART_TIME;
    if (shown.silent != now.silent) parts |= MAIN_PART_INFO;
    if (shown.barPixels != now.barPixels) parts |= MAIN_PART_BAR;
    return parts;
}

std::string FormatShownTime(int32_t seconds) {
    char text[32];
    // Minutes are not carried into hours: 3675 seconds shows as 61:15.
    std::snprintf(text, sizeof text, "%d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}

std::string MainInfoText(const Transport& transport, bool silent) {
    std::string info;
    const Transport& t = transport;
    if (ShownLengthFrames(t) >= 0) info = FormatShownTime(PositionMs(t, ShownLengthFrames(t)) / 1000) + "  ";
    else if (t.loopFrames > 0) info = FormatShownTime((PositionMs(t, t.loopFrames - 1) + 1) / 1000) + " loop  ";
    // Rounds to the nearest whole kHz: 44100 gives 44, and 47600 gives 48.
    info += std::to_string((t.sampleRate + 500) / 1000) + " kHz";
    info += silent ? "  (silent)" : "";
    return info;
}
