// Reading and writing the options through the profile (INI) functions.
#pragma once
#include <windows.h>

#include <string>

#include "host/host_records.h"
#include "settings/vis_settings.h"

// The full ANSI name of the module's file, however long it is; empty when
// the system cannot tell.
std::string ModuleFileName(HINSTANCE instance);

// plugin.ini beside the module's file, as a path the ANSI profile
// functions can open. A folder they cannot name directly (longer than the
// classic path limit, or with characters outside the ANSI code page) is
// given by its short name when the system has one.
std::string BuildIniPath(HINSTANCE instance);

// The 26 option keys of `section` in `file`, read into or written from
// `settings`. DockToBottom is not among them.
void LoadSettings(VisSettings& settings, const char* section, const char* file);
void SaveSettings(const VisSettings& settings, const char* section, const char* file);
// The same on the plug-in's own options (presets use these).
void LoadSettings(const char* section, const char* file);
void SaveSettings(const char* section, const char* file);

// The plug-in's options and DockToBottom from and to plugin.ini, in the
// section named by the module's description.
void ReadConfig(const HostVisModule* module);
void WriteConfig(const HostVisModule* module);
