#include "settings/settings_ini_win.h"

#include <cstdio>

#include "host/plugin_globals_win.h"
#include "settings/ini_path.h"

namespace {

// Long enough for "-2147483648".
enum { VALUE_TEXT_SIZE = 16 };

// The longest name the system can hand out, so the directory is never cut.
enum { LONGEST_MODULE_NAME = 32768 };

int32_t ReadInt(const char* section, const char* key, int32_t missing, const char* file) {
    // The profile read returns the 32 bits as unsigned; the options are signed.
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, missing, file));
}

void WriteInt(const char* section, const char* key, int32_t value, const char* file) {
    char text[VALUE_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WritePrivateProfileStringA(section, key, text, file);
}

}  // namespace

std::string ModuleFileName(HINSTANCE instance) {
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(name.size());
        const DWORD length = GetModuleFileNameA(instance, &name[0], size);
        if (length == 0) return std::string();
        if (length < size) {
            name.resize(length);
            return name;
        }
        // The name was cut to fit: try again with room to spare.
        if (size >= LONGEST_MODULE_NAME) return std::string();
        name.assign(size * 2, '\0');
    }
}

std::string BuildIniPath(HINSTANCE instance) {
    return IniPathForModuleFile(ModuleFileName(instance));
}

void LoadSettings(VisSettings& settings, const char* section, const char* file) {
    for (const SettingKey& key : SettingKeys) {
        SettingField(settings, key) =
            ReadInt(section, key.name, MissingKeyValue(settings, key), file);
    }
}

void SaveSettings(const VisSettings& settings, const char* section, const char* file) {
    for (const SettingKey& key : SettingKeys) {
        WriteInt(section, key.name, SettingField(settings, key), file);
    }
}

void LoadSettings(const char* section, const char* file) {
    LoadSettings(Plugin().Settings, section, file);
}

void SaveSettings(const char* section, const char* file) {
    SaveSettings(Plugin().Settings, section, file);
}

void ReadConfig(const HostVisModule* module) {
    const std::string path = BuildIniPath(static_cast<HINSTANCE>(module->instance));
    VisSettings& settings = Plugin().Settings;
    LoadSettings(settings, module->description, path.c_str());
    settings.DockToBottom =
        ReadInt(module->description, PELM_DOCK_KEY, settings.DockToBottom, path.c_str());
}

void WriteConfig(const HostVisModule* module) {
    const std::string path = BuildIniPath(static_cast<HINSTANCE>(module->instance));
    const VisSettings& settings = Plugin().Settings;
    WriteInt(module->description, PELM_DOCK_KEY, settings.DockToBottom, path.c_str());
    SaveSettings(settings, module->description, path.c_str());
}
