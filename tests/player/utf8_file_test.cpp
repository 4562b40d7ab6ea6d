/*
 * Checks the conversions between UTF-8 and UTF-16, and the file helpers that take UTF-8 names:
 * opening, telling files from folders, and cutting a path to its last part. The file tests create
 * real entries with non-ASCII names in the temporary folder and remove them afterwards. Windows
 * and other systems differ in how folders are made and in whether a backslash separates names.
 */
#include "utf8_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST(Utf8, ConvertsBothWaysAndReplacesWhatIsNotText) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"song.wav", u"song.wav"},
        {"t\xC3\xB6n \xE2\x82\xAC", u"t\u00F6n \u20AC"},
        {"\xE9\x9F\xB3\xE6\xA5\xBD", u"\u97F3\u697D"},
        {"\xF0\x9F\x8E\xB5!", u"\U0001F3B5!"},  // a surrogate pair
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // These go one way only, since a replacement character cannot be turned back into the bytes it
    // stood for. The first literal is split because b is a hex digit and would otherwise join the
    // escape.
    const struct {
        std::string bytes;
        std::u16string expected;
    } bad[] = {
        {"a\xFF" "b", u"a\uFFFDb"},        // never in UTF-8
        {"\xC3", u"\uFFFD"},               // cut short at the end
        {"\xE2\x82", u"\uFFFD\uFFFD"},     // cut short: each byte replaced
        {"\xC0\xAF", u"\uFFFD\uFFFD"},     // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xC3(", u"\uFFFD("},
    };
    for (const auto& c : bad) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
    // A high surrogate with no partner becomes U+FFFD, EF BF BD in UTF-8, and the x after it
    // survives. It is built from a number because a literal may not name a surrogate.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf8, OpensFilesByTheirUtf8Names) {
    const std::string path = ::testing::TempDir() + "pelmplay \xE9\x9F\xB3\xE6\xA5\xBD t\xC3\xB6n.txt";
    std::FILE* f = OpenUtf8File(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    // Opened again by the same name and read back, to show that writing and reading reach one
    // file.
    f = OpenUtf8File(path, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    std::remove(path.c_str());
}

TEST(FileNames, TellFilesFromFoldersByTheirUtf8Names) {
    const std::string folder = ::testing::TempDir() + "pelmplay names \xE9\x9F\xB3";
    const std::string file = folder + "/t\xC3\xB6n.wav";
#if defined(_WIN32)
    // A folder left by an earlier run is accepted, so an interrupted test does not block the next.
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
#else
    ASSERT_TRUE(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST);
#endif
    std::FILE* f = OpenUtf8File(file, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const struct {
        std::string path;
        // The two answers are separate: a missing path and an empty one are neither file nor
        // folder.
        bool file, folder;
    } cases[] = {
        {file, true, false},
        {folder, false, true},
        {folder + "/missing.wav", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFile(c.path), c.file) << c.path;
        EXPECT_EQ(IsFolder(c.path), c.folder) << c.path;
    }
#if defined(_WIN32)
    // The file goes first, because a folder must be empty to be removed.
    DeleteFileW(Wide(file).c_str());
    RemoveDirectoryW(Wide(folder).c_str());
#else
    std::remove(file.c_str());
    rmdir(folder.c_str());
#endif
}

TEST(FileNames, BaseNameDropsTheFolders) {
#if defined(_WIN32)
    const bool backslashEndsAFolder = true;
#else
    // Elsewhere a backslash is an ordinary character in a name, so music\AC\DC.flac stays whole.
    const bool backslashEndsAFolder = false;
#endif
    const struct {
        std::string path, name;
    } cases[] = {
        {"song.wav", "song.wav"},
        {"music/live/song.wav", "song.wav"},
        {"/song.wav", "song.wav"},
        {"music/", ""},
        {"", ""},
        {"music\\AC\\DC.flac", backslashEndsAFolder ? "DC.flac" : "music\\AC\\DC.flac"},
        {"C:\\music/song.flac", "song.flac"},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseName(c.path), c.name) << c.path;
}

}  // namespace
