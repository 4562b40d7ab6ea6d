// Saving and loading the look options as preset files (*.ppr) through the
// standard file dialogs.
#pragma once
#include <windows.h>

#include <string>

// Open dialog, then the chosen preset's options and a rebuilt fade table.
void LoadPreset();
// Save dialog, then the options written to the chosen file.
void SavePreset();
// The directory of the module's file, without the last backslash; empty
// when the name has none.
std::string ModuleDirectory(HINSTANCE instance);
