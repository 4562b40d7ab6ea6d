// INI files read the way the Windows profile API reads integers, so a
// hand-edited preset looks here as it does in the plug-in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ProfileEntry {
    std::string key;    // as written, trimmed
    std::string value;  // trimmed
};

struct ProfileSection {
    std::string name;  // trimmed
    std::vector<ProfileEntry> entries;
};

struct ProfileFile {
    std::vector<ProfileSection> sections;  // in file order, repeats kept
};

// Parses the text of an INI file (UTF-8, with or without a byte-order mark,
// or UTF-16 LE with one). Never fails: lines it cannot use are skipped.
ProfileFile ParseProfileText(const std::string& text);

// Reads and parses a file; false with a message when it cannot be read.
bool ReadProfileFile(const std::string& path, ProfileFile& file, std::string& error);

// The value the profile API finds: only the first section of that name
// counts, and in it the first key of that name (names ignore case).
// Null when missing.
const std::string* FindProfileValue(const ProfileFile& file, const std::string& section,
                                    const std::string& key);

// The integer read of a found value (null: missing) with its fallback.
int32_t ProfileInt(const std::string* value, int32_t missing);
