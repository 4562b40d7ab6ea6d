// Where plugin.ini lives, worked out from the module's own file name.
#pragma once
#include <string>

// The directory of moduleFileName (up to and including its last backslash)
// followed by "plugin.ini". A name without a backslash gives the bare
// "plugin.ini", which the profile functions look for in the current
// directory. Works for names of any length.
std::string IniPathForModuleFile(const std::string& moduleFileName);
