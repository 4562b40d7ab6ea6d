#include "settings/settings_ini_win.h"

#include <cstdio>

#include "host/plugin_globals_win.h"
#include "settings/ini_path.h"

namespace {

// Long enough for "-2147483648".
enum { VALUE_TEXT_SIZE = 16 };

// The longest name the system can hand out, so the folder is never cut.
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

// The full name of the module's file, however long; empty when the system
// cannot tell. One loop for both character widths.
template <typename Char>
std::basic_string<Char> ModuleName(HINSTANCE instance,
                                   DWORD(WINAPI* getName)(HMODULE, Char*, DWORD)) {
    std::basic_string<Char> name(MAX_PATH, Char());
    for (;;) {
        const DWORD size = static_cast<DWORD>(name.size());
        const DWORD length = getName(instance, &name[0], size);
        if (length == 0) return std::basic_string<Char>();
        if (length < size) {
            name.resize(length);
            return name;
        }
        // The name was cut to fit: again, with room to spare.
        if (size >= LONGEST_MODULE_NAME) return std::basic_string<Char>();
        name.assign(size * 2, Char());
    }
}

std::wstring WideModuleFileName(HINSTANCE instance) {
    return ModuleName<wchar_t>(instance, GetModuleFileNameW);
}

// The ANSI form of a name; false when some character has none.
bool ToAnsi(const std::wstring& wide, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1,
                                           nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy) return false;
    text.assign(length, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &text[0], length,
                        nullptr, nullptr);
    text.resize(length - 1);
    return true;
}

// The 8.3 form of a folder name that ends in a backslash, or empty when the
// system has none.
std::wstring ShortFolderName(const std::wstring& folder) {
    // Only the \\?\ form may pass the classic length limit.
    const std::wstring longPrefix = L"\\\\?\\";
    const std::wstring uncPrefix = longPrefix + L"UNC\\";
    std::wstring name = folder;
    if (name.compare(0, longPrefix.size(), longPrefix) == 0) {
        // Already in the long form.
    } else if (name.compare(0, 2, L"\\\\") == 0) {
        name = uncPrefix + name.substr(2);
    } else {
        name = longPrefix + name;
    }
    const DWORD size = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (size == 0) return std::wstring();
    std::wstring shortName(size, L'\0');
    const DWORD length = GetShortPathNameW(name.c_str(), &shortName[0], size);
    if (length == 0 || length >= size) return std::wstring();
    shortName.resize(length);
    if (shortName.back() != L'\\') shortName += L'\\';
    if (shortName.compare(0, uncPrefix.size(), uncPrefix) == 0) {
        shortName = L"\\\\" + shortName.substr(uncPrefix.size());
    } else if (shortName.compare(0, longPrefix.size(), longPrefix) == 0) {
        shortName.erase(0, longPrefix.size());
    }
    return shortName;
}

bool FitsProfilePath(const std::string& path) {
    return path.size() < MAX_PATH;
}

}  // namespace

std::string ModuleFileName(HINSTANCE instance) {
    return ModuleName<char>(instance, GetModuleFileNameA);
}

std::string BuildIniPath(HINSTANCE instance) {
    const std::wstring module = WideModuleFileName(instance);
    std::string ansiModule;
    const bool ansiExact = ToAnsi(module, ansiModule);
    const std::string path = IniPathForModuleFile(ansiModule);
    if (ansiExact && FitsProfilePath(path)) return path;

    const size_t slash = module.rfind(L'\\');
    if (slash != std::wstring::npos) {
        std::string shortFolder;
        if (ToAnsi(ShortFolderName(module.substr(0, slash + 1)), shortFolder) &&
            !shortFolder.empty()) {
            const std::string shortPath = shortFolder + PELM_INI_FILE_NAME;
            if (FitsProfilePath(shortPath)) return shortPath;
        }
    }
    // No name the profile functions can open: reads give the defaults and
    // writes fail quietly, as with any file that cannot be opened.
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
