/*
 * Asks a running PulseAudio server for its sources and for the monitor of its default sink, then
 * formats the answer as text. QueryPulseServer drives a main loop of its own on the calling
 * thread; the callbacks run inside its iterate calls and fill the view through one Query. The
 * count of open requests in that Query decides when the loop may stop.
 */
#include "pulse_devices.h"

#include <pulse/pulseaudio.h>

namespace {

struct Query {
    PulseServerView* view;
    std::string defaultSink;
    // Requests still unanswered. QueryPulseServer starts it at 2, and a callback takes off one
    // when its request ends.
    int pending = 0;
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
    Query& q = *static_cast<Query*>(data);
    // A nonzero eol closes the list, and a negative one reports a failure, so info is read only
    // when eol is 0.
    if (eol) {
        --q.pending;
        return;
    }
    PulseSource s;
    s.name = info->name ? info->name : "";
    s.description = info->description ? info->description : "";
    s.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    q.view->sources.push_back(s);
}

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    Query& q = *static_cast<Query*>(data);
    if (eol) {
        --q.pending;
        return;
    }
    if (info->monitor_source_name) q.view->defaultMonitor = info->monitor_source_name;
}

void OnServer(pa_context* context, const pa_server_info* info, void* data) {
    Query& q = *static_cast<Query*>(data);
    if (info && info->default_sink_name) {
        q.defaultSink = info->default_sink_name;
        // Raised before this request's own decrement below: the count goes 2, 3, 2, or 1, 2, 1
        // when the source list is already done, so the loop does not stop before the sink lookup
        // has answered.
        ++q.pending;
        pa_operation_unref(
            pa_context_get_sink_info_by_name(context, q.defaultSink.c_str(), OnSink, &q));
    }
    --q.pending;
}

}  // namespace

bool QueryPulseServer(PulseServerView& view, std::string& error) {
    view = PulseServerView();
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "pelm-live");
    bool ok = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    while (ok) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop, 1, nullptr) < 0) ok = false;
    }
    if (!ok) {
        // The reason is read from the context, so the message is built before the context is
        // released below.
        error = std::string("no sound server (") + pa_strerror(pa_context_errno(context)) +
                "): start PulseAudio or PipeWire, or give a file or - for standard input";
    } else {
        Query q{&view, std::string(), 2};
        pa_operation_unref(pa_context_get_server_info(context, OnServer, &q));
        pa_operation_unref(pa_context_get_source_info_list(context, OnSource, &q));
        while (q.pending > 0 && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
        if (q.pending > 0) {
            ok = false;
            error = "the sound server went away while listing its devices";
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return ok;
}

std::string FormatPulseSources(const PulseServerView& view) {
    std::string text;
    for (const PulseSource& s : view.sources) {
        text += s.name == view.defaultMonitor ? "* " : "  ";
        text += s.name;
        if (!s.description.empty()) text += "\t" + s.description;
        if (s.name == view.defaultMonitor) text += " (default: what the desktop plays)";
        text += "\n";
    }
    if (view.sources.empty()) text = "(the sound server has no sources)\n";
    return text;
}
