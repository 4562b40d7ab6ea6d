// The look: the built-in defaults, a preset file, then --set assignments.
#pragma once
#include <string>
#include <vector>

#include "settings/vis_settings.h"

// Loads the 26 keys of the preset section over the settings, with the
// missing-key rules of the plug-in (three keys fall back to fixed values,
// the rest keep what they hold). False with a message when the file cannot
// be read or holds no preset section.
bool LoadPresetFile(const std::string& path, VisSettings& settings, std::string& error);

// Applies one "KEY=VALUE" (key names ignore case; values are decimal, 0x
// hex, or #RRGGBB for colours). False with a message for an unknown key or a
// value outside what the key takes.
bool ApplySettingAssignment(const std::string& assignment, VisSettings& settings,
                            std::string& error);

// A look as the command line gives it: the preset file, if one is named,
// over what settings already hold, then each KEY=VALUE in order.
bool ApplyLookOptions(const std::string& presetPath, const std::vector<std::string>& assignments,
                      VisSettings& settings, std::string& error);
