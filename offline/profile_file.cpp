#include "profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <ini.h>

namespace {

// Marks the line after each section header, so that a second section of
// the same name is told apart from the first even when nothing lies between.
const char kSectionMark[] = "\x01section";
// A colon before the equals sign makes no key for Windows; inih would split
// there, so it is replaced by a byte no key name holds.
const char kColonStandIn = '\x02';

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

std::string HideColons(std::string key) {
    for (char& c : key)
        if (c == ':') c = kColonStandIn;
    return key;
}

// UTF-16 LE text reduced to bytes; characters beyond ASCII can be part of
// neither a key we know nor a number.
std::string FromUtf16(const std::string& text) {
    std::string out;
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        unsigned unit = static_cast<unsigned char>(text[i]) |
                        static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])) << 8;
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// Feeds inih one line at a time, adjusted so that it sees the lines as the
// profile API does: no comments (";x=1" is a key there), no continuation
// lines, no colon separator.
struct LineFeed {
    std::vector<std::string> lines;
    size_t next = 0;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t b = 0;
        while (b < line.size() && IsSpace(line[b])) ++b;
        line.erase(0, b);
        if (!line.empty() && line[0] == '[') {
            lines.push_back(line + "\n");
            if (line.find(']') != std::string::npos)
                lines.push_back(std::string(kSectionMark) + "=\n");
            continue;
        }
        const size_t eq = line.find('=');
        for (size_t i = 0; i < line.size() && i < eq; ++i)
            if (line[i] == ':') line[i] = kColonStandIn;
        if (line.size() + 2 >= static_cast<size_t>(ini_max_line)) {
            // Too long for inih's line buffer. Only a value's first 30
            // characters and its last one (a closing quote) count, so the
            // middle goes; a key that long is none of ours.
            if (eq == std::string::npos || eq > 100) continue;
            const std::string value = Trim(line.substr(eq + 1));
            line.resize(eq + 1);
            line += value.size() > 41 ? value.substr(0, 40) + value.back() : value;
        }
        lines.push_back(line + "\n");
    }
    return lines;
}

char* ReadLine(char* str, int num, void* stream) {
    LineFeed& feed = *static_cast<LineFeed*>(stream);
    if (feed.next >= feed.lines.size()) return nullptr;
    const std::string& line = feed.lines[feed.next++];
    // Lines were cut to fit already; this only guards the buffer.
    const size_t n = std::min(line.size(), static_cast<size_t>(num - 1));
    std::memcpy(str, line.data(), n);
    str[n] = '\0';
    return str;
}

struct Collector {
    ProfileFile* file;
    bool sectionStarted = false;
};

int OnEntry(void* user, const char* section, const char* name, const char* value) {
    Collector& c = *static_cast<Collector*>(user);
    if (std::strcmp(name, kSectionMark) == 0) {
        c.file->sections.push_back(ProfileSection{Trim(section), {}});
        c.sectionStarted = true;
        return 1;
    }
    // Keys before the first section belong to none.
    if (!c.sectionStarted) return 1;
    c.file->sections.back().entries.push_back(ProfileEntry{name, value ? value : ""});
    return 1;
}

// The integer rule of the profile read: leading control characters and
// spaces skipped, an optional sign, then "0x", "0o" or "0b" (lower case)
// choose the base, digits up to the first that does not belong, all in
// 32 bits that wrap.
int32_t ParseProfileInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        if (text[i + 1] == 'x') base = 16;
        else if (text[i + 1] == 'o') base = 8;
        else if (text[i + 1] == 'b') base = 2;
        if (base != 10) i += 2;
    }
    uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
        else break;
        if (digit >= base) break;
        total = total * base + digit;
    }
    if (minus) total = 0u - total;
    return static_cast<int32_t>(total);
}

}  // namespace

ProfileFile ParseProfileText(const std::string& raw) {
    const bool utf16 = raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
                       static_cast<unsigned char>(raw[1]) == 0xFE;
    std::string text = utf16 ? FromUtf16(raw) : raw;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    ini_allow_multiline = false;
    ini_allow_inline_comments = false;
    ini_allow_no_value = false;
    ini_start_comment_prefixes = const_cast<char*>("");
    ini_stop_on_first_error = false;

    ProfileFile file;
    LineFeed feed;
    feed.lines = SplitLines(text);
    Collector collector{&file};
    ini_parse_stream(ReadLine, &feed, OnEntry, &collector);
    return file;
}

bool ReadProfileFile(const std::string& path, ProfileFile& file, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n;
    const size_t kLimit = 16u << 20;  // far beyond any preset
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        if (text.size() > kLimit) {
            std::fclose(f);
            error = "'" + path + "' is too large to be a settings file";
            return false;
        }
    }
    const bool failed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read '" + path + "': " + std::strerror(readErrno);
        return false;
    }
    file = ParseProfileText(text);
    return true;
}

const std::string* FindProfileValue(const ProfileFile& file, const std::string& section,
                                    const std::string& key) {
    const std::string wanted = HideColons(Trim(key));
    for (const ProfileSection& s : file.sections) {
        if (!SameName(s.name, Trim(section))) continue;
        for (const ProfileEntry& e : s.entries)
            if (SameName(e.key, wanted)) return &e.value;
        return nullptr;
    }
    return nullptr;
}

int32_t ProfileInt(const std::string* value, int32_t missing) {
    if (!value) return missing;
    std::string v = *value;
    // A value wholly in matching quotes loses them, if it fits the read's
    // 30-character buffer; longer values are cut to 29 characters.
    bool quoted = v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0];
    if (quoted) v.erase(0, 1);
    const size_t kBuffer = 30;
    const bool fits = v.size() <= kBuffer;
    if (v.size() > kBuffer - 1) v.resize(kBuffer - 1);
    if (quoted && fits && !v.empty()) v.pop_back();
    if (v.empty()) return missing;
    return ParseProfileInteger(v);
}
