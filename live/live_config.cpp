/*
 * Finds the config folder and writes looks to disk as text, one key=value line per setting. Both
 * kinds of save end in the same writer, which makes the folder, fills a temporary file and renames
 * it over the target. Numbered saves first reserve a free name, then let that writer replace the
 * reserved file.
 */
#include "live_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Makes each parent in turn: "/a/b" tries "/a", then "/a/b". Starting at 1 steps over the leading
// slash, and an empty path succeeds without making anything.
bool MakeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG path is to be ignored, as the base-directory rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/pelm";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config/pelm";
    return std::string();
}

std::string SettingsFilePath(const std::string& configFolder) {
    return configFolder + "/pelm-live.ini";
}

bool WritePresetFile(const std::string& path, const VisSettings& settings, std::string& error) {
    if (!MakeFolders(Folder(path))) {
        error = "cannot make the folder of '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string text = "[" PELM_PRESET_SECTION "]\n";
    for (const SettingKey& key : SettingKeys)
        text += std::string(key.name) + "=" + std::to_string(SettingField(settings, key)) + "\n";
    // Kept beside the target, so the rename stays within one folder and swaps the file in one
    // step.
    const std::string temp = path + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at close, so a failure here must also stop the
    // rename.
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        std::remove(temp.c_str());
    }
    return ok;
}

bool SaveNumberedPreset(const std::string& folder, const VisSettings& settings, std::string& path,
                        std::string& error) {
    if (!MakeFolders(folder)) {
        error = "cannot make '" + folder + "': " + std::strerror(errno);
        return false;
    }
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/look-%03d.ppr", n);
        path = folder + name;
        // Claim the name first, so two copies running never write one file.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            // Only a taken name moves on to the next number; another error, such as a folder
            // without write permission, would fail for every number.
            if (errno == EEXIST) continue;
            error = "cannot write '" + path + "': " + std::strerror(errno);
            return false;
        }
        close(fd);
        // The rename inside replaces the empty file that claimed the name.
        return WritePresetFile(path, settings, error);
    }
    error = "no free look-NNN.ppr name left in '" + folder + "'";
    return false;
}
