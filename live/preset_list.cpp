/*
 * Finds the preset folder, lists its files and works out which one comes next. ListPresets puts
 * the folder in front of each name, so its results can be opened as they are; StepPresetIndex
 * deals only in numbers, with -1 for none.
 */
#include "preset_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProgramFolder(const std::string& programPath) {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the length it returns. The
    // program path serves only when the link cannot be read.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, size_t(n)) : programPath;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool EndsWithPpr(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == ".ppr";
}

}  // namespace

std::string FindPresetFolder(const std::string& chosen, const std::string& programPath) {
    // A chosen folder that does not exist gives an empty result; the search below is not tried in
    // its place.
    if (!chosen.empty()) return IsFolder(chosen) ? chosen : std::string();
    const std::string installed = ProgramFolder(programPath) + "/../share/pelm/presets";
    if (IsFolder(installed)) return installed;
    if (IsFolder(PELM_SOURCE_PRESETS)) return PELM_SOURCE_PRESETS;
    return std::string();
}

std::vector<std::string> ListPresets(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (EndsWithPpr(name) && !IsFolder(folder + "/" + name)) names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps the stepping the same from run to run.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder + "/" + name;
    return names;
}

int StepPresetIndex(int current, int count, int step) {
    if (count <= 0) return -1;
    if (current < 0 || current >= count) return step > 0 ? 0 : count - 1;
    // A C++ remainder keeps the sign, so count is added back: from 0 with step -1 and count 5, -1
    // becomes 4.
    return ((current + step) % count + count) % count;
}
