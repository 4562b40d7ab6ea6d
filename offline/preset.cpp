/*
 * Fills the look settings from a preset file and from --set lines. ApplyLookOptions runs the
 * preset first and the assignments after it, so the command line has the last word. Both go
 * through the shared SettingKeys table, but only assignments are checked against ranges.
 */
#include "preset.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "profile_file.h"

namespace {

// Both ends of the range are allowed. The name must match the SettingKeys spelling exactly, since
// it is compared with case.
struct KeyRange {
    const char* name;
    long long low, high;
};

// What --set takes. Files are read as the plug-in reads them, unchecked;
// on the command line a value the menus could never give is more likely a
// slip than a wish.
const KeyRange kRanges[] = {
    {"Osc_Mode", 0, 0x1FF},       {"Osc_FlowComplex", 1, 5}, {"Osc_Fadeout", 0, 255},
    {"Osc_Fadeblur", 0, 2},       {"Sa_Falloff", 0, 2},      {"Sa_Refresh", 0, 2},
    {"BS_mode", 0, 1},            {"TimeDisp_Mode", 0, 15},
};

// The first test looks at 9 characters only, so any key that begins with Osc_Color counts.
bool IsColourKey(const char* name) {
    return std::strncmp(name, "Osc_Color", 9) == 0 || std::strcmp(name, "Osc_BG") == 0 ||
           std::strcmp(name, "TimeDisp_Color") == 0;
}

const SettingKey* FindKeyIgnoringCase(const std::string& name) {
    for (const SettingKey& key : SettingKeys)
        if (strcasecmp(key.name, name.c_str()) == 0) return &key;
    return nullptr;
}

std::string KnownKeys() {
    std::string list;
    for (const SettingKey& key : SettingKeys) {
        if (!list.empty()) list += ", ";
        list += key.name;
    }
    return list;
}

// Decimal or 0x hex, the whole text, nothing after it.
bool ParseWhole(const std::string& text, long long& value) {
    if (text.empty()) return false;
    // The base is chosen here instead of by strtoll, so "010" is ten and not octal eight. The test
    // of the first character also refuses leading spaces, which strtoll would skip.
    const char* s = text.c_str();
    const bool hex = (text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'));
    if (!hex && !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+'))
        return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value has
    // to go first.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(s, &end, hex ? 16 : 10);
    return errno == 0 && end && *end == '\0' && end != s;
}

// #RRGGBB as on the web, turned into the 0x00BBGGRR the settings keep.
bool ParseWebColour(const std::string& text, long long& value) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    // Red and blue change places: #FF8000 is read as 0xFF8000 and becomes 0x0080FF.
    const long rgb = std::strtol(text.c_str() + 1, nullptr, 16);
    value = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return true;
}

}  // namespace

bool LoadPresetFile(const std::string& path, VisSettings& settings, std::string& error) {
    ProfileFile file;
    if (!ReadProfileFile(path, file, error)) return false;
    // The section is looked for before any setting is written, so a file of another kind leaves
    // the settings as they were.
    bool hasSection = false;
    for (const ProfileSection& s : file.sections)
        if (strcasecmp(s.name.c_str(), PELM_PRESET_SECTION) == 0) hasSection = true;
    if (!hasSection) {
        error = "'" + path + "' is not a Pelm preset (no [" PELM_PRESET_SECTION "] section)";
        return false;
    }
    // Each key reads against the record as it stands, in the plug-in's order.
    for (const SettingKey& key : SettingKeys) {
        const std::string* value = FindProfileValue(file, PELM_PRESET_SECTION, key.name);
        SettingField(settings, key) = ProfileInt(value, MissingKeyValue(settings, key));
    }
    return true;
}

// The setting is written only after name, value and range have passed, so a failed assignment
// changes nothing.
bool ApplySettingAssignment(const std::string& assignment, VisSettings& settings,
                            std::string& error) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
        error = "--set needs KEY=VALUE, got '" + assignment + "'";
        return false;
    }
    // Split at the first equals sign; any later one stays in the value and makes it fail as a
    // number.
    const std::string name = assignment.substr(0, eq), text = assignment.substr(eq + 1);
    const SettingKey* key = FindKeyIgnoringCase(name);
    if (!key) {
        error = "unknown setting '" + name + "' (known: " + KnownKeys() + ")";
        return false;
    }
    long long value = 0;
    const bool colour = IsColourKey(key->name);
    // A number is tried first. Text starting with # can never pass as one, so the two forms do not
    // clash.
    if (!ParseWhole(text, value) && !(colour && ParseWebColour(text, value))) {
        error = std::string("bad value '") + text + "' for " + key->name +
                (colour ? ": give a number, 0xBBGGRR or #RRGGBB" : ": give a whole number");
        return false;
    }
    // Colours take any 24-bit value. A key that is neither a colour nor in kRanges would keep
    // these limits too, so a new setting needs its own entry there.
    long long low = 0, high = 0xFFFFFF;
    if (!colour) {
        for (const KeyRange& r : kRanges)
            if (std::strcmp(r.name, key->name) == 0) low = r.low, high = r.high;
    }
    if (value < low || value > high) {
        error = std::string("bad value '") + text + "' for " + key->name + ": it takes " +
                std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    // The range check has already kept the value within 32 bits.
    SettingField(settings, *key) = static_cast<int32_t>(value);
    return true;
}

// Later assignments to the same key win. On failure, the preset and the assignments before the bad
// one remain applied.
bool ApplyLookOptions(const std::string& presetPath, const std::vector<std::string>& assignments,
                      VisSettings& settings, std::string& error) {
    if (!presetPath.empty() && !LoadPresetFile(presetPath, settings, error)) return false;
    for (const std::string& a : assignments)
        if (!ApplySettingAssignment(a, settings, error)) return false;
    return true;
}
