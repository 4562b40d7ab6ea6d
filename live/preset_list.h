// The looks Space and Backspace go through.
#pragma once
#include <string>
#include <vector>

// The shipped presets' folder: --presets when given, else the installed one
// beside the program (its ../share/pelm/presets), else the source tree's
// presets/ in a build. Empty when none exists.
std::string FindPresetFolder(const std::string& chosen, const std::string& programPath);

// The *.ppr files of a folder, full paths sorted by name; none when the
// folder is missing or empty.
std::vector<std::string> ListPresets(const std::string& folder);

// The next index in a list of count presets, step +1 or -1, going round;
// current -1 (none chosen yet) goes to the first or the last.
int StepPresetIndex(int current, int count, int step);
