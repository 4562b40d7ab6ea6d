// Loading a visualization plug-in by path and calling it as a host does.
#pragma once
#include <windows.h>

#include <string>

#include "host/host_records.h"

struct PluginHost {
    std::string path;  // full path of the DLL
    HMODULE module = nullptr;
    HostVisHeader* header = nullptr;
    HostVisModule* vis = nullptr;
    bool running = false;  // between a successful VisInit and VisQuit
};

// Loads the DLL and fetches its header and module 0. On failure returns
// false with error set to one line naming the path and the problem.
bool LoadPlugin(const std::string& path, PluginHost& host, std::string& error);
// Calls VisQuit if the plug-in runs.
void StopPlugin(PluginHost& host);
void UnloadPlugin(PluginHost& host);
