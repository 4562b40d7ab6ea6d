/*
 * Builds the settings path by cutting the module's name just after its last backslash, hence slash
 * + 1.
 */
#include "settings/ini_path.h"

#include "settings/vis_settings.h"

std::string IniPathForModuleFile(const std::string& moduleFileName) {
    const size_t slash = moduleFileName.rfind('\\');
    std::string path =
        slash == std::string::npos ? std::string(".\\") : moduleFileName.substr(0, slash + 1);
    path += PELM_INI_FILE_NAME;
    return path;
}
