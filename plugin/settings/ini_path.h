// Where plugin.ini lives, worked out from the module's own file name.
#pragma once
#include <string>

// The directory of moduleFileName (up to and including its last backslash)
// followed by "plugin.ini". Works for names of any length. A name without
// a backslash gives ".\plugin.ini": the profile functions would look for a
// bare "plugin.ini" in the Windows directory, not the current one.
std::string IniPathForModuleFile(const std::string& moduleFileName);
