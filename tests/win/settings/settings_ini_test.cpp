/*
 * Runs the plug-in through start, frames and quit, then compares the plugin.ini in its folder with
 * what was there before. A second group calls LoadSettings and SaveSettings directly on a preset
 * file, and a third checks which folder the ini path points to. What was written is read back as
 * plain bytes and split by the small parsers below, not through the profile functions, so key
 * order and the exact text of a value can be checked. A test that wants its own ini has to write
 * it before RunOnce, because the settings are taken up during that run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plugin_session.h"
#include "settings/ini_path.h"
#include "settings/settings_ini_win.h"
#include "settings/vis_settings.h"

namespace {

const char* const PluginSection = "Pelm Plug-in 4";

// What a file holds after a run that started without one: DockToBottom
// first, then the 26 keys in their order, every value in decimal.
const std::vector<std::pair<std::string, std::string>> DefaultFile = {
    {"DockToBottom", "1"},        {"Osc_Mode", "259"},          {"Osc_BG", "0"},
    {"Osc_FlowComplex", "1"},     {"Osc_Color", "853759"},      {"Osc_Color2", "2989399"},
    {"Osc_Color3", "9367707"},    {"Osc_Color4", "65492"},      {"Osc_Color5", "12523520"},
    {"Osc_Color6", "16777215"},   {"Osc_Color7", "255"},        {"Osc_Color8", "33023"},
    {"Osc_Color_R", "853759"},    {"Osc_Color2_R", "2989399"},  {"Osc_Color3_R", "9367707"},
    {"Osc_Color4_R", "65492"},    {"Osc_Color5_R", "12523520"}, {"Osc_Color6_R", "16744576"},
    {"Osc_Color7_R", "255"},      {"Osc_Color8_R", "33023"},    {"Osc_Fadeout", "3"},
    {"Osc_Fadeblur", "1"},        {"Sa_Falloff", "1"},          {"Sa_Refresh", "0"},
    {"BS_mode", "1"},             {"TimeDisp_Mode", "5"},       {"TimeDisp_Color", "13158600"},
};

// Drops every carriage return and skips empty lines, so "a\r\n\r\nb" gives "a" and "b". A last
// line without a line break still counts.
std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The key=value lines of one section, in file order.
std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& text,
                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> entries;
    bool inside = false;
    for (const std::string& line : FileLines(text)) {
        if (!line.empty() && line[0] == '[') {
            // The header must match exactly, case included. Any other line that starts with a
            // bracket ends the section, and a second header of the same name would add its entries
            // to the same list.
            inside = line == "[" + section + "]";
            continue;
        }
        // Splits at the first equals sign, so a value may hold more of them. Spaces around key and
        // value are kept, and a line without the sign is passed over.
        const size_t equals = line.find('=');
        if (inside && equals != std::string::npos) {
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return entries;
}

// For tests where the order does not matter. If a key is there twice, the later line wins.
std::map<std::string, std::string> SectionMap(const std::string& text, const std::string& section) {
    std::map<std::string, std::string> map;
    for (const auto& entry : SectionEntries(text, section)) map[entry.first] = entry.second;
    return map;
}

// Widens char by char without a code page, so it is meant for ASCII names.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
// The \\?\ form, so folders past the classic length limit can be made and read.
std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + Wide(path); }

// The prefix also turns off the system's path clean-up, so the path must be absolute and written
// with backslashes.
std::wstring LongForm(const std::wstring& path) { return L"\\\\?\\" + path; }

// True for folders as well as files. Any failure to get the attributes counts as not there.
bool Exists(const std::string& path) {
    return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers notice it
// when the expected keys are missing.
std::string ReadAnyFile(const std::wstring& path) {
    std::string text;
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

void WriteAnyFile(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
    // This assertion leaves only the helper, not the test that called it, and it needs the
    // function to return void.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// A fresh folder whose full name is exactly `length` characters long.
std::string MakeFolderOfLength(const char* tag, size_t length) {
    std::string folder = MakeTempFolder(tag);
    while (folder.size() < length) {
        const size_t room = length - folder.size();
        // Each round adds a backslash and part letters. With 50 characters to go it adds 21, then
        // 29 are left, and a part of 28 plus the backslash fills them exactly. The bound of 42
        // leaves at least 22 after a full step, so the last part never shrinks to nothing.
        const size_t part = room > 42 ? 20 : room - 1;
        // A single missing character cannot be filled, as a backslash alone makes no folder. The
        // temp folder must therefore not start out exactly one character short.
        if (part == 0) break;
        folder += "\\" + std::string(part, 'd');
        // CreateDirectoryW makes one level per call, so every level is created before the next is
        // added to the name.
        CreateDirectoryW(LongForm(folder).c_str(), nullptr);
    }
    return folder;
}

// The DLL copied into folder and loaded from there as a host would; names
// past the classic limit need the \\?\ form.
LoadedPlugin LoadPluginFrom(const std::wstring& folder) {
    // Each early return hands back what was filled in so far, so the caller has to check that the
    // plug-in loaded before using it.
    LoadedPlugin p;
    std::string source = PELM_DLL_PATH;
    for (char& c : source) {
        if (c == '/') c = '\\';
    }
    const std::wstring target = folder + L"\\vis_pelm.dll";
    if (!CopyFileW(Wide(source).c_str(), LongForm(target).c_str(), FALSE)) return p;
    // The size leaves out the closing null, so a name of 259 characters still fits the 260 of
    // MAX_PATH and is loaded in its plain form. From 260 on the prefixed form is used.
    p.module = target.size() < MAX_PATH ? LoadLibraryW(target.c_str())
                                        : LoadLibraryW(LongForm(target).c_str());
    if (!p.module) return p;
    using GetHeader = HostVisHeader*(__cdecl*)();
    auto getHeader = reinterpret_cast<GetHeader>(
        reinterpret_cast<void*>(GetProcAddress(p.module, "marluneVisGetHeader")));
    if (!getHeader) return p;
    p.header = getHeader();
    p.vis = p.header ? p.header->moduleGetter(0) : nullptr;
    return p;
}

// Start, a few frames with lively audio, stop: what the player does.
void RunOnce(PluginSession& s, int frames) {
    // If Init fails, the helper returns here without frames or Quit, and the calling test goes on
    // to its own checks.
    ASSERT_EQ(s.Init(), 0);
    // The fixed seed gives every run the same audio, so a failure can be repeated.
    std::mt19937 random(99);
    for (int frame = 0; frame < frames; ++frame) {
        for (int ch = 0; ch < AUDIO_CHANNELS; ++ch) {
            for (int i = 0; i < SPECTRUM_LENGTH; ++i) {
                // The casts keep the low eight bits: 0 to 255 for the spectrum, -128 to 127 for
                // the waveform.
                s.vis()->spectrum[ch][i] = static_cast<uint8_t>(random());
                s.vis()->waveform[ch][i] = static_cast<int8_t>(random());
            }
        }
        EXPECT_TRUE(s.Render(1));
    }
    s.Quit();
    // Takes a quit message left by the shutdown off this thread's queue, so that it cannot end or
    // disturb a later run in the same process.
    TakeQuitMessage();
}

class PluginIni : public ::testing::Test {
protected:
    // Stops a test at once if a top-level window of this class already exists on the desktop, so
    // that every test starts without one.
    void SetUp() override { ASSERT_EQ(FindWindowA("aO", nullptr), nullptr); }
    // Declared before host, so it is constructed first and destroyed last and is in place for the
    // host window's whole life.
    BoxCatcher boxes;
    TestWindow host{"PelmSettingsTestMain", 100, 100, 275, 116};
};

}  // namespace

TEST_F(PluginIni, WithoutAFileTheDefaultsAreUsedAndWrittenInOrder) {
    PluginSession s("noini", host.hwnd());
    ASSERT_TRUE(s.loaded());
    // Without this check a file left in the folder would turn the test into one of reading, not of
    // defaults.
    ASSERT_FALSE(Exists(s.IniPath()));
    RunOnce(s, 3);
    const std::string text = ReadWholeFile(s.IniPath());
    const std::vector<std::string> lines = FileLines(text);
    ASSERT_FALSE(lines.empty()) << "plugin.ini was not written";
    EXPECT_EQ(lines[0], "[Pelm Plug-in 4]");
    // Compares lists of pairs, so a missing key, an extra key, another order or another spelling
    // of a number all fail.
    EXPECT_EQ(SectionEntries(text, PluginSection), DefaultFile) << text;
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PluginIni, ASectionWithOnlyOscModeKeepsEveryOtherDefault) {
    PluginSession s("onlymode", host.hwnd());
    WriteWholeFile(s.IniPath(), "[Pelm Plug-in 4]\r\nOsc_Mode=2\r\n");
    RunOnce(s, 3);
    // Compared as maps because the order differs here: the Osc_Mode line already in the file keeps
    // its place, and the keys written later come after it.
    std::map<std::string, std::string> expected(DefaultFile.begin(), DefaultFile.end());
    expected["Osc_Mode"] = "2";
    EXPECT_EQ(SectionMap(ReadWholeFile(s.IniPath()), PluginSection), expected);
}

TEST_F(PluginIni, OtherSectionsAndKeysAreLeftAlone) {
    PluginSession s("others", host.hwnd());
    WriteWholeFile(s.IniPath(),
                   "[Marlune]\r\nskin=default\r\n"
                   "[Pelm Plug-in 4]\r\nNotAnOption=hello\r\nOsc_Fadeout=8\r\n"
                   "[vis_other]\r\nOsc_Mode=77\r\n");
    RunOnce(s, 2);
    const std::string text = ReadWholeFile(s.IniPath());
    EXPECT_EQ(SectionMap(text, "Marlune"), (std::map<std::string, std::string>{{"skin", "default"}}));
    // The same key name in a foreign section must neither be changed nor removed when the plug-in
    // writes its own Osc_Mode.
    EXPECT_EQ(SectionMap(text, "vis_other"), (std::map<std::string, std::string>{{"Osc_Mode", "77"}}));
    const auto pelm = SectionMap(text, PluginSection);
    EXPECT_EQ(pelm.at("NotAnOption"), "hello");
    EXPECT_EQ(pelm.at("Osc_Fadeout"), "8");
    // Osc_Fadeout is one of the 27 default entries and NotAnOption is not, so 28 entries are
    // expected.
    EXPECT_EQ(pelm.size(), DefaultFile.size() + 1);
}

TEST_F(PluginIni, HandEditedValuesAreKeptAsTheProfileReadGivesThem) {
    // Each file is what a user might type; the plug-in must take every
    // value as the system's integer read gives it, run with it, and write
    // it back in decimal.
    const std::vector<std::vector<std::pair<std::string, std::string>>> files = {
        {{"Osc_Mode", "-1"},           {"Osc_BG", "-2147483648"},  {"Osc_Color", "2147483647"},
         {"Osc_Color2", "0x0D06FF"},   {"Osc_Color3", " 12 "},     {"Osc_Color4", "abc"},
         {"Osc_Color5_R", "-1"},       {"Osc_FlowComplex", "0"},   {"Osc_Fadeout", "-3"},
         {"Osc_Fadeblur", "7"},        {"Sa_Falloff", "-1"},       {"Sa_Refresh", "2147483647"},
         {"BS_mode", "5"},             {"TimeDisp_Mode", "-1"},    {"TimeDisp_Color", "-1"},
         {"DockToBottom", "0"}},
        {{"Osc_Mode", "2147483647"},   {"Osc_FlowComplex", "-2147483648"},
         {"Osc_Fadeout", "2147483647"}, {"Osc_Fadeblur", "-1"},    {"Sa_Falloff", "2147483647"},
         {"Sa_Refresh", "-1"},         {"BS_mode", "-2147483648"}, {"TimeDisp_Mode", "2147483647"},
         {"Osc_Color6", "4294967295"}, {"DockToBottom", "666"}},
        {{"Osc_Mode", "511"}, {"Osc_FlowComplex", "-1"}, {"Osc_Fadeout", "128"},
         {"Sa_Refresh", "2"}, {"DockToBottom", "-1"}},
        {{"Osc_Mode", "511"}, {"Osc_FlowComplex", "5"}, {"Osc_Fadeblur", "2"}, {"DockToBottom", "7"}},
        {{"Osc_Mode", "511"}, {"Osc_Fadeblur", "2"}, {"DockToBottom", "2147483647"}},
        {{"Osc_Mode", "511"}, {"Osc_Fadeblur", "2"}, {"DockToBottom", "-2147483648"}},
    };
    for (size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE("file " + std::to_string(n));
        PluginSession s("handedit", host.hwnd());
        std::string text = "[Pelm Plug-in 4]\r\n";
        for (const auto& entry : files[n]) text += entry.first + "=" + entry.second + "\r\n";
        WriteWholeFile(s.IniPath(), text);
        // The same text under another name tells what the profile read gives.
        const std::string reference = s.folder() + "\\reference.ini";
        // A separate copy is needed because the run rewrites plugin.ini, and the original spelling
        // would be gone by the time of the comparison.
        WriteWholeFile(reference, text);

        // RunOnce also expects each frame to render, so this checks that values far outside the
        // menu's choices do not stop the drawing.
        RunOnce(s, 6);

        const auto written = SectionMap(ReadWholeFile(s.IniPath()), PluginSection);
        for (const auto& entry : files[n]) {
            // The expected number comes from the system's own read, not from a table in the test.
            // The call returns an unsigned value, and the cast brings negative ones back:
            // 0xFFFFFFFF becomes -1.
            const int32_t read = static_cast<int32_t>(
                GetPrivateProfileIntA(PluginSection, entry.first.c_str(), 12345, reference.c_str()));
            // 12345 is the fallback for a key that is not found. No entry above has that value, so
            // meeting it means the reference file was not read.
            ASSERT_NE(read, 12345);
            ASSERT_TRUE(written.count(entry.first)) << entry.first;
            EXPECT_EQ(written.at(entry.first), std::to_string(read))
                << entry.first << "=" << entry.second;
        }
    }
}

namespace {

class ProfileFile : public ::testing::Test {
protected:
    // Only the folder is made here. The preset file does not exist until a test writes it.
    void SetUp() override { file = MakeTempFolder("profile") + "\\preset.ppr"; }
    std::string file;
};

// Every option far from its default and from the three fixed values.
VisSettings Unusual() {
    VisSettings s{};
    // Every key gets a number of its own, -7000 for the first, -7001 for the second and so on, so
    // two keys mixed up with each other show as a difference.
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) SettingField(s, SettingKeys[i]) = -7000 - i;
    // Set by hand because DockToBottom is not among SettingKeys.
    s.DockToBottom = 42;
    return s;
}

}  // namespace

TEST_F(ProfileFile, MissingKeysKeepTheirValueExceptTheThreeFixedOnes) {
    WriteWholeFile(file, "[Pelm Setting]\r\nOsc_Mode=5\r\nDockToBottom=3\r\n"
                         "[Pelm Plug-in 4]\r\nOsc_Color=1\r\nOsc_BG=2\r\n");
    VisSettings s = Unusual();
    LoadSettings(s, PELM_PRESET_SECTION, file.c_str());

    VisSettings expected = Unusual();
    expected.Osc_Mode = 5;
    // These three do not keep the caller's value when their key is missing but take a fixed one.
    // The Osc_BG=2 in the file stands in the other section and must not be found, nor must the
    // Osc_Color=1 there.
    expected.Osc_BG = 0;
    expected.BS_mode = 1;
    expected.TimeDisp_Color = 13158600;
    for (const SettingKey& key : SettingKeys) {
        EXPECT_EQ(SettingField(s, key), SettingField(expected, key)) << key.name;
    }
    EXPECT_EQ(s.DockToBottom, 42) << "DockToBottom is not an option of LoadSettings";
}

TEST_F(ProfileFile, NoFileAtAllActsAsAnEmptySection) {
    VisSettings s = Unusual();
    LoadSettings(s, PELM_PRESET_SECTION, (file + ".missing").c_str());
    for (const SettingKey& key : SettingKeys) {
        // The expected value comes from MissingKeyValue, given the settings as they were before
        // the load, so this ties LoadSettings to that function for every key.
        EXPECT_EQ(SettingField(s, key), MissingKeyValue(Unusual(), key)) << key.name;
    }
}

TEST_F(ProfileFile, SaveWritesTheKeysInOrderAndLoadReadsThemBack) {
    const VisSettings saved = Unusual();
    SaveSettings(saved, PELM_PRESET_SECTION, file.c_str());

    const auto entries = SectionEntries(ReadWholeFile(file), PELM_PRESET_SECTION);
    // Must stop the test on a mismatch, as the loop below indexes entries by key number. The count
    // also shows that DockToBottom is not saved.
    ASSERT_EQ(entries.size(), static_cast<size_t>(SETTING_KEY_COUNT));
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
        EXPECT_EQ(entries[i].first, SettingKeys[i].name);
        EXPECT_EQ(entries[i].second, std::to_string(-7000 - i)) << SettingKeys[i].name;
    }

    // Starts from the defaults, which differ from the saved numbers, so a match can only come from
    // the file.
    VisSettings loaded = DefaultSettings();
    LoadSettings(loaded, PELM_PRESET_SECTION, file.c_str());
    for (const SettingKey& key : SettingKeys) {
        EXPECT_EQ(SettingField(loaded, key), SettingField(saved, key)) << key.name;
    }
    EXPECT_EQ(loaded.DockToBottom, DefaultSettings().DockToBottom);
}

TEST_F(ProfileFile, ExtremeValuesSurviveARoundTrip) {
    VisSettings saved = DefaultSettings();
    const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
    // The four values go round the keys in turn: the first key gets INT32_MIN, the fourth
    // INT32_MAX, the fifth INT32_MIN again.
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) SettingField(saved, SettingKeys[i]) = extremes[i % 4];
    SaveSettings(saved, PELM_PRESET_SECTION, file.c_str());
    VisSettings loaded = Unusual();
    LoadSettings(loaded, PELM_PRESET_SECTION, file.c_str());
    for (const SettingKey& key : SettingKeys) {
        EXPECT_EQ(SettingField(loaded, key), SettingField(saved, key)) << key.name;
    }
    // The smallest number must be written with its sign. Read as unsigned text it would be
    // 2147483648.
    EXPECT_NE(ReadWholeFile(file).find("=-2147483648"), std::string::npos);
}

TEST(IniLocation, AModuleNameWithoutABackslashUsesTheCurrentDirectory) {
    const std::string folder = MakeTempFolder("bare");
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string inWindows = std::string(windows) + "\\plugin.ini";
    // A plugin.ini may already be there for other reasons, so the test compares before and after
    // and does not demand that there is none. The profile functions place a bare file name in the
    // Windows directory, which is the case to rule out.
    const bool wasInWindows = Exists(inWindows);

    const std::string path = IniPathForModuleFile("vis_pelm.dll");
    SaveSettings(DefaultSettings(), PluginSection, path.c_str());
    // With all three names null the call flushes the profile cache for this file, so the checks
    // below see what is on disk.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    // The current directory belongs to the whole process, so it is put back before the checks and
    // later tests are not affected.
    SetCurrentDirectoryA(previous);

    EXPECT_TRUE(Exists(folder + "\\plugin.ini"));
    EXPECT_EQ(Exists(inWindows), wasInWindows) << "nothing goes to the Windows directory";
}

TEST(IniLocation, BesideTheModuleThatIsAsked) {
    LoadedPlugin p = LoadPluginCopy("beside");
    ASSERT_NE(p.module, nullptr);
    EXPECT_EQ(BuildIniPath(p.module), p.IniPath());
    // Comes last because BuildIniPath needs the module handle while the DLL is still loaded.
    UnloadPlugin(p);
}

TEST_F(PluginIni, DeepFoldersKeepTheirOwnIni) {
    // Module names around and past the classic 260-character limit. The
    // ini path is two characters shorter than the module's name.
    for (size_t length : {230u, 259u, 261u, 262u, 300u, 420u}) {
        SCOPED_TRACE("module name of " + std::to_string(length) + " characters");
        // The backslash and vis_pelm.dll take 13 characters, the backslash and plugin.ini 11. For
        // 261 the folder has 248 and the ini path 259, which still fits although the module name
        // does not. For 262 the ini path has 260 and is too long.
        const std::string folder = MakeFolderOfLength("deep", length - 13);
        PluginSession s(LoadPluginFrom(Wide(folder)), host.hwnd());
        ASSERT_TRUE(s.loaded());
        const std::string ini = folder + "\\plugin.ini";
        WriteAnyFile(Wide(ini), "[Pelm Plug-in 4]\r\nOsc_Mode=2\r\n");

        const std::string built = BuildIniPath(s.module());
        if (ini.size() < MAX_PATH) {
            EXPECT_EQ(built, ini);
        } else {
            // Too long for the profile functions: the same folder by its short name.
            ASSERT_LT(built.size(), static_cast<size_t>(MAX_PATH)) << built;
            wchar_t longName[2048] = {};
            // GetLongPathNameW works only on a path that exists, so the ini has to be written
            // before this point. It turns the short names back into the full ones, and the
            // comparison ignores case as Windows file names do.
            ASSERT_NE(GetLongPathNameW(Wide(built).c_str(), longName, 2048), 0u) << built;
            EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, longName, -1,
                                     Wide(ini).c_str(), -1),
                      CSTR_EQUAL)
                << built;
        }

        RunOnce(s, 2);
        const auto written = SectionMap(ReadAnyFile(Wide(ini)), PluginSection);
        // The default is 259, so a 2 here shows that this file was read. DockToBottom was not in
        // it at first, so finding it shows that this file was also written.
        EXPECT_EQ(written.count("Osc_Mode") ? written.at("Osc_Mode") : "", "2") << "read from there";
        EXPECT_EQ(written.count("DockToBottom") ? written.at("DockToBottom") : "", "1")
            << "written there";
        // Nothing lands in a folder further up, where a cut name would point.
        for (std::string up = folder; up.find("\\deep-") != std::string::npos;) {
            // Climbs one level per round and checks that folder. The last one checked is the
            // parent of the deep- folder itself, since the loop ends once the name is no longer in
            // the path.
            up = up.substr(0, up.rfind('\\'));
            EXPECT_FALSE(Exists(up + "\\plugin.ini")) << up;
        }
    }
}

TEST_F(PluginIni, AFolderNamedOutsideTheAnsiCodePageKeepsItsOwnIni) {
    // Cyrillic and a snowman: no ANSI name reaches this folder.
    const std::wstring folder = Wide(MakeTempFolder("unicode")) + L"\\\u041F\u0435\u043B\u043C \u2603";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    PluginSession s(LoadPluginFrom(folder), host.hwnd());
    ASSERT_TRUE(s.loaded());
    const std::wstring ini = folder + L"\\plugin.ini";
    WriteAnyFile(ini, "[Pelm Plug-in 4]\r\nOsc_Mode=2\r\n");

    const std::string built = BuildIniPath(s.module());
    wchar_t builtWide[MAX_PATH] = {};
    // The built path is in the ANSI code page, so it is converted with that page, as the ANSI
    // profile functions would read it.
    MultiByteToWideChar(CP_ACP, 0, built.c_str(), -1, builtWide, MAX_PATH);
    wchar_t longName[2048] = {};
    // If characters had been lost in the ANSI form, the path would name nothing on disk and this
    // call would fail.
    ASSERT_NE(GetLongPathNameW(builtWide, longName, 2048), 0u) << built;
    EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, longName, -1, ini.c_str(), -1),
              CSTR_EQUAL)
        << built;

    RunOnce(s, 2);
    const auto written = SectionMap(ReadAnyFile(ini), PluginSection);
    EXPECT_EQ(written.count("Osc_Mode") ? written.at("Osc_Mode") : "", "2") << "read from there";
    EXPECT_EQ(written.count("DockToBottom") ? written.at("DockToBottom") : "", "1")
        << "written there";
}
