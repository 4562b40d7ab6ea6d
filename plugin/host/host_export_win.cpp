#include "host/entry_points_win.h"
#include "host/plugin_globals_win.h"

HostVisModule PelmModule = {
    "Pelm Plug-in 4",
    nullptr,  // parentWindow
    nullptr,  // instance
    0,        // sampleRate
    0,        // channelCount
    10,       // latency
    24,       // delay
    2,        // spectrumChannels
    2,        // waveformChannels
    {},       // spectrum
    {},       // waveform
    VisConfig,
    VisInit,
    VisRender,
    VisQuit,
    0,  // userWord
};

HostVisHeader PelmHeader = {0x101, "Velquor Pelm v4.0a", VisGetModule};

HostVisModule* PELM_CDECL VisGetModule(int32_t index) {
    return index == 0 ? &PelmModule : nullptr;
}

extern "C" __declspec(dllexport) HostVisHeader* PELM_CDECL marluneVisGetHeader() {
    return &PelmHeader;
}
