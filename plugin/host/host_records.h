// The two records the player reads by position. Handles are kept as plain
// pointers so the portable core can include this header too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/audio_block.h"

#if defined(_WIN32)
#define PELM_CDECL __cdecl
#else
#define PELM_CDECL
#endif

enum {
    SPECTRUM_LENGTH = AUDIO_BLOCK_LENGTH,
    WAVEFORM_LENGTH = AUDIO_BLOCK_LENGTH,
    AUDIO_CHANNELS = AUDIO_BLOCK_CHANNELS
};

struct HostVisModule;
typedef HostVisModule* (PELM_CDECL* HostModuleGetter)(int32_t index);

struct HostVisHeader {
    int32_t version;
    const char* description;
    HostModuleGetter moduleGetter;
};

struct HostVisModule {
    const char* description;
    void* parentWindow;  // HWND
    void* instance;      // HINSTANCE
    int32_t sampleRate;
    int32_t channelCount;
    int32_t latency;
    int32_t delay;
    int32_t spectrumChannels;
    int32_t waveformChannels;
    uint8_t spectrum[AUDIO_CHANNELS][SPECTRUM_LENGTH];
    int8_t waveform[AUDIO_CHANNELS][WAVEFORM_LENGTH];
    void (PELM_CDECL* configEntry)(HostVisModule*);
    int32_t (PELM_CDECL* initEntry)(HostVisModule*);
    int32_t (PELM_CDECL* renderEntry)(HostVisModule*);
    void (PELM_CDECL* quitEntry)(HostVisModule*);
    uintptr_t userWord;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// The player reads both records by offset: the 32-bit layout is binding.
static_assert(sizeof(HostVisHeader) == 12, "HostVisHeader size");
static_assert(offsetof(HostVisHeader, version) == 0, "version");
static_assert(offsetof(HostVisHeader, description) == 4, "description");
static_assert(offsetof(HostVisHeader, moduleGetter) == 8, "moduleGetter");
static_assert(sizeof(HostVisModule) == 2360, "HostVisModule size");
static_assert(offsetof(HostVisModule, description) == 0, "description");
static_assert(offsetof(HostVisModule, parentWindow) == 4, "parentWindow");
static_assert(offsetof(HostVisModule, instance) == 8, "instance");
static_assert(offsetof(HostVisModule, sampleRate) == 12, "sampleRate");
static_assert(offsetof(HostVisModule, channelCount) == 16, "channelCount");
static_assert(offsetof(HostVisModule, latency) == 20, "latency");
static_assert(offsetof(HostVisModule, delay) == 24, "delay");
static_assert(offsetof(HostVisModule, spectrumChannels) == 28, "spectrumChannels");
static_assert(offsetof(HostVisModule, waveformChannels) == 32, "waveformChannels");
static_assert(offsetof(HostVisModule, spectrum) == 36, "spectrum");
static_assert(offsetof(HostVisModule, waveform) == 1188, "waveform");
static_assert(offsetof(HostVisModule, configEntry) == 2340, "configEntry");
static_assert(offsetof(HostVisModule, initEntry) == 2344, "initEntry");
static_assert(offsetof(HostVisModule, renderEntry) == 2348, "renderEntry");
static_assert(offsetof(HostVisModule, quitEntry) == 2352, "quitEntry");
static_assert(offsetof(HostVisModule, userWord) == 2356, "userWord");
#endif
