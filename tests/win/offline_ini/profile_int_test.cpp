// The Windows profile integer read on hand-edited INI files: the table in
// offline_ini/cases.txt is what pelm-render's preset reader must match.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns each data row of cases.txt into a ProfileCase, asks GetPrivateProfileIntA for that key and
// compares the answer with the row's expected number. ReadCases passes over blank lines and lines
// starting with '#' but still counts them, so a failure names the line as an editor shows it. The
// test stops at once if no case was read.
struct ProfileCase {
    std::string file, section, key;
    int missing = 0;
    int expected = 0;
    int line = 0;
};

std::vector<ProfileCase> ReadCases(const std::string& path) {
    std::vector<ProfileCase> cases;
    std::ifstream in(path);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream row(text);
        std::string field;
        while (std::getline(row, field, '|')) fields.push_back(field);
        // getline gives no field after a final '|', so a row ending in one comes up a field short.
        if (fields.size() != 5) {
            ADD_FAILURE() << "cases.txt line " << line << " has " << fields.size() << " fields";
            continue;
        }
        ProfileCase c;
        c.file = fields[0];
        c.section = fields[1];
        c.key = fields[2];
        // A field that is not a number makes stoi throw, which ends the test instead of skipping
        // the row.
        c.missing = std::stoi(fields[3]);
        c.expected = std::stoi(fields[4]);
        c.line = line;
        cases.push_back(c);
    }
    return cases;
}

const std::string kDir = std::string(PELM_FIXTURE_DIR) + "/offline_ini/";

}  // namespace

TEST(ProfileIntOnHandEditedFiles, MatchesTheTable) {
    const std::vector<ProfileCase> cases = ReadCases(kDir + "cases.txt");
    ASSERT_GT(cases.size(), 0u) << "no cases read from " << kDir;
    for (const ProfileCase& c : cases) {
        // Backslashes: the profile API looks a name without any up in the
        // Windows folder.
        std::string path = kDir + c.file;
        for (char& ch : path)
            if (ch == '/') ch = '\\';
        // The API returns a UINT; the cast makes 4294967295 compare equal to a -1 in the table.
        const int got = static_cast<int>(
            GetPrivateProfileIntA(c.section.c_str(), c.key.c_str(), c.missing, path.c_str()));
        EXPECT_EQ(got, c.expected) << "cases.txt line " << c.line << ": " << c.file << " ["
                                   << c.section << "] " << c.key;
    }
}
