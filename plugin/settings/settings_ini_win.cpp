#include "settings/settings_ini_win.h"

#include <cstdio>
#include <cstring>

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

std::wstring Widen(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(length - 1);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string text(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], length, nullptr, nullptr);
    text.resize(length - 1);
    return text;
}

// The 8.3 form of a long folder name (ending in a backslash, as given), or
// empty when the system has none.
std::string ShortFolderName(const std::string& folder) {
    // Only the \\?\ form may pass the classic length limit.
    const std::wstring longPrefix = L"\\\\?\\";
    std::wstring name = Widen(folder);
    if (name.empty()) return std::string();
    if (name.compare(0, 4, longPrefix) == 0) {
        // Already in the long form.
    } else if (name.compare(0, 2, L"\\\\") == 0) {
        name = longPrefix + L"UNC" + name.substr(1);
    } else {
        name = longPrefix + name;
    }
    const DWORD length = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (length == 0) return std::string();
    std::wstring shortName(length, L'\0');
    const DWORD written = GetShortPathNameW(name.c_str(), &shortName[0], length);
    if (written == 0 || written >= length) return std::string();
    shortName.resize(written);
    if (shortName.back() != L'\\') shortName += L'\\';
    if (shortName.compare(0, 8, longPrefix + L"UNC\\") == 0) {
        shortName = L"\\" + shortName.substr(7);
    } else if (shortName.compare(0, 4, longPrefix) == 0) {
        shortName.erase(0, 4);
    }
    return Narrow(shortName);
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
    const std::string path = IniPathForModuleFile(ModuleFileName(instance));
    if (path.size() < MAX_PATH) return path;
    // The profile functions cannot open a path this long, but they can
    // reach the same folder by its short name.
    const std::string folder = path.substr(0, path.size() - std::strlen(PELM_INI_FILE_NAME));
    const std::string shortFolder = ShortFolderName(folder);
    if (!shortFolder.empty() && shortFolder.size() + std::strlen(PELM_INI_FILE_NAME) < MAX_PATH) {
        return shortFolder + PELM_INI_FILE_NAME;
    }
    // No short name to be had: the reads give defaults and the writes fail
    // quietly, as with any file that cannot be opened.
    return path;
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
