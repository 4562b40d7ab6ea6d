/*
 * Runs the program from parsed options to exit status. RunLive settles the look and the preset
 * list first, then opens the record, the sound and the window in turn, and sizes the renderer to
 * the window it really got. Each turn of the loop handles events, follows the window's size, takes
 * samples, renders, shows and optionally records a frame, then sleeps until the next is due. The
 * closing steps also run after a failure inside the loop, so the record is still closed and the
 * look still kept.
 */
#include "live_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "frame_record.h"
#include "progress.h"
#include "help_overlay.h"
#include "live_audio.h"
#include "live_config.h"
#include "live_input.h"
#include "live_session.h"
#include "live_window.h"
#include "png_writer.h"
#include "preset_list.h"
#include "pulse_devices.h"

namespace {

void Complain(const std::string& message) {
    std::fprintf(stderr, "pelm-live: %s\n", message.c_str());
}

int ListDevices() {
    PulseServerView view;
    std::string error;
    if (!QueryPulseServer(view, error)) {
        Complain(error);
        return 1;
    }
    std::fputs(FormatPulseSources(view).c_str(), stdout);
    return 0;
}

// The last frame shown, with the key list when it was up.
bool WriteScreenshot(const LiveSession& s, std::string& error) {
    const OfflineRenderer& r = s.renderer;
    // A copy, since the help overlay is drawn into the pixels and the session is const here. It
    // has the renderer's layout, so the view keeps the renderer's pitch.
    std::vector<uint32_t> copy(r.pixels);
    const FrameView view{copy.data(), r.pitch, r.state.FrameWidth, r.state.FrameHeight};
    if (s.help) DrawHelpOverlay(view);
    PngBuffers png;
    if (!EncodePng(view, png)) {
        error = "out of memory encoding the screenshot";
        return false;
    }
    return WriteFileBytes(s.options.screenshotPath, png.png, error);
}

// Paced by the clock; a late frame moves the schedule instead of hurrying
// the next ones. Returns the next frame's time.
int64_t SleepToNextFrame(int64_t due, int64_t frameMicros) {
    // With frames of 16666 microseconds and due at 100000, the next is due at 116666: at 110000
    // this sleeps 6666. At 150000 it is more than a frame late, so due becomes 150000 and the
    // missed frames are dropped. A smaller delay leaves the schedule alone and is made up by
    // shorter sleeps.
    due += frameMicros;
    const int64_t now = NowMicros();
    if (due < now - frameMicros) due = now;
    if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
    return due;
}

}  // namespace

int RunLive(const LiveOptions& o, const char* programPath) {
    if (o.listDevices) return ListDevices();

    std::unique_ptr<LiveSession> session(new LiveSession);
    LiveSession& s = *session;
    s.options = o;
    s.configFolder = ConfigFolder();
    std::string error;
    VisSettings settings;
    if (!ResolveLiveSettings(o, s.configFolder, settings, error)) {
        Complain(error);
        return 2;
    }
    s.presets = ListPresets(FindPresetFolder(o.presetsDir, programPath));
    if (!o.presetsDir.empty() && s.presets.empty())
        Complain("no presets in '" + o.presetsDir + "'");
    if (!s.configFolder.empty()) {
        const std::vector<std::string> saved = ListPresets(s.configFolder);
        s.presets.insert(s.presets.end(), saved.begin(), saved.end());
    }

    FILE* record = nullptr;
    // From here until the loop, each early return has to close the record itself.
    if (!o.recordPath.empty() && !(record = OpenFrameRecord(o.recordPath, error))) {
        Complain(error);
        return 1;
    }
    std::unique_ptr<LiveAudio> audio = OpenLiveAudio(o.audio, error);
    if (!audio) {
        Complain(error);
        if (record) std::fclose(record);
        return 1;
    }
    LiveWindow window;
    if (!OpenLiveWindow(window, o, error)) {
        Complain(error);
        if (record) std::fclose(record);
        return 1;
    }
    int windowWidth = 0, windowHeight = 0;
    LiveWindowSize(window, windowWidth, windowHeight);
    FrameSize size = FrameSizeForWindow(o, windowWidth, windowHeight);
    MakeOfflineRenderer(s.renderer, settings, size.width, size.height);
    std::fputs(kLiveHint, stdout);
    std::fflush(stdout);

    // LiveRefreshRate falls back to 60 and a given --fps is at least 1, so the division below
    // never sees zero.
    const int fps = o.fps > 0 ? o.fps : LiveRefreshRate(window);
    const int64_t frameMicros = 1000000 / fps;
    std::vector<int16_t> samples(ANALYSIS_SPAN * 2);
    const int64_t started = NowMicros();
    int64_t due = started;
    int status = 0;
    while (!s.quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleLiveEvent(s, window, event);
        if (s.quit) break;

        LiveWindowSize(window, windowWidth, windowHeight);
        const FrameSize wanted = FrameSizeForWindow(o, windowWidth, windowHeight);
        if (wanted.width != size.width || wanted.height != size.height) {
            size = wanted;
            ResizeOfflineFrame(s.renderer, size.width, size.height);
        }

        // False ends the loop without a message; whether it was an error is settled afterwards by
        // Failure().
        if (!audio->Window(samples.data(), ANALYSIS_SPAN, ANALYSIS_LEAD)) break;
        const int64_t runningMs = (NowMicros() - started) / 1000;
        if (!LiveWindowSeen(window)) {
            // Nothing to draw for: keep the clock, skip the work.
            if (o.lengthMs >= 0 && runningMs >= o.lengthMs) break;
            due = SleepToNextFrame(due, frameMicros);
            continue;
        }
        // Capped before narrowing: past INT32_MAX milliseconds, about 24.8 days, the renderer's
        // time stands still instead of turning negative.
        RenderMoment(s.renderer, samples.data(), int32_t(std::min<int64_t>(runningMs, INT32_MAX)));
        if (!ShowLiveFrame(window, RendererView(s.renderer),
                           FramePlacement(o, size, windowWidth, windowHeight), s.help, error)) {
            Complain(error);
            status = 1;
            break;
        }
        if (record) {
            const FrameRecordHeader header = {NowMicros(), size.width, size.height,
                                              int32_t(runningMs), s.renderer.settings.Osc_Mode};
            if (!WriteFrameRecord(record, header, samples.data(), ANALYSIS_SPAN,
                                  s.renderer.audio)) {
                Complain("cannot write the record '" + o.recordPath + "'");
                status = 1;
                break;
            }
        }
        // Tested after showing, so even a very short --seconds shows one frame in a visible window
        // and leaves it for the screenshot.
        if (o.lengthMs >= 0 && runningMs >= o.lengthMs) break;

        due = SleepToNextFrame(due, frameMicros);
    }
    // Has to be asked before reset() destroys the object.
    const std::string failure = audio->Failure();
    if (!failure.empty()) {
        Complain(failure);
        status = 1;
    }
    audio.reset();
    // fclose writes out what is still buffered, so a full disk may show up only now.
    if (record && std::fclose(record) != 0) {
        Complain("cannot write the record '" + o.recordPath + "'");
        status = 1;
    }
    if (!o.screenshotPath.empty() && !WriteScreenshot(s, error)) {
        Complain(error);
        status = 1;
    }
    // Failing to keep the look is reported but leaves the exit status alone.
    if (!KeepLook(s, error)) Complain("the look was not kept: " + error);
    CloseLiveWindow(window);
    SDL_Quit();
    return status;
}
