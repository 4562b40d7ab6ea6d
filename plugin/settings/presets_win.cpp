#include "settings/presets_win.h"

#include <commdlg.h>

#include <vector>

#include "host/plugin_globals_win.h"
#include "render/post_process.h"
#include "settings/settings_ini_win.h"

namespace {

// The dialog's record as the oldest systems know it.
enum { OPEN_FILE_NAME_SIZE = 76 };
// PresetFileName's size as declared to the dialog: one short of the buffer,
// so the last character always stays NUL.
enum { PRESET_NAME_DECLARED = sizeof(PluginGlobals::PresetFileName) - 1 };

const char PresetFilter[] = "Pelm Settings File\0*.ppr\0";

// The current directory, whatever its length; empty when unknown.
std::string CurrentDirectory() {
    std::vector<char> text(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(text.size()), text.data());
        if (length == 0) return std::string();
        if (length < text.size()) return std::string(text.data(), length);
        text.assign(length + 1, '\0');
    }
}

// Shows one of the two dialogs on PresetFileName; true when confirmed. The
// dialog may change the current directory; it is put back either way.
bool RunPresetDialog(bool save) {
    PluginGlobals& g = Plugin();
    const std::string previous = CurrentDirectory();
    const std::string initial = ModuleDirectory(g.ModuleInstance);
    g.PresetFileName[sizeof g.PresetFileName - 1] = '\0';

    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPEN_FILE_NAME_SIZE;
    dialog.hwndOwner = g.OutputWindow;
    dialog.hInstance = g.ModuleInstance;
    dialog.lpstrFilter = PresetFilter;
    dialog.lpstrFile = g.PresetFileName;
    dialog.nMaxFile = PRESET_NAME_DECLARED;
    dialog.lpstrInitialDir = initial.c_str();
    dialog.lpstrDefExt = "ppr";
    BOOL confirmed;
    if (save) {
        dialog.lpstrTitle = "Save Pelm Settings File";
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        confirmed = GetSaveFileNameA(&dialog);
    } else {
        dialog.lpstrTitle = "Open Pelm Settings File";
        dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        confirmed = GetOpenFileNameA(&dialog);
    }
    if (!previous.empty()) SetCurrentDirectoryA(previous.c_str());
    return confirmed != FALSE;
}

}  // namespace

std::string ModuleDirectory(HINSTANCE instance) {
    const std::string name = ModuleFileName(instance);
    const size_t slash = name.find_last_of('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

void LoadPreset() {
    if (!RunPresetDialog(false)) return;
    LoadSettings(PELM_PRESET_SECTION, Plugin().PresetFileName);
    BuildFadeTable(Plugin().Render, Plugin().Settings);
}

void SavePreset() {
    if (!RunPresetDialog(true)) return;
    SaveSettings(PELM_PRESET_SECTION, Plugin().PresetFileName);
}
