// pelm-live's own files in the XDG config folder: the look kept between
// runs, and the looks saved with S. Both are preset files, so the plug-in
// loads them as well.
#pragma once
#include <string>

#include "settings/vis_settings.h"

// $XDG_CONFIG_HOME/pelm, else $HOME/.config/pelm; empty when neither is set.
std::string ConfigFolder();

// The look kept between runs, inside the config folder.
std::string SettingsFilePath(const std::string& configFolder);

// Writes the 26 keys under the preset section, making the folder first; the
// file is replaced whole, so a failed write leaves the old one. False with
// a message on failure.
bool WritePresetFile(const std::string& path, const VisSettings& settings, std::string& error);

// Saves the look as look-001.ppr, look-002.ppr, ... (the first free name) in
// the folder; the path written goes to path.
bool SaveNumberedPreset(const std::string& folder, const VisSettings& settings, std::string& path,
                        std::string& error);
