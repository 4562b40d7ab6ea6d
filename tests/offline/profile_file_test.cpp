/*
 * Checks ReadProfileFile, FindProfileValue and ProfileInt against cases.txt: every row gives an
 * ini file, section, key, default and expected integer, parted by '|'.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "profile_file.h"

namespace {

const std::string kIniDir = std::string(PELM_FIXTURE_DIR) + "/offline_ini/";

// The same table the Windows test checks GetPrivateProfileIntA against.
TEST(ProfileFile, ReadsHandEditedValuesAsWindowsDoes) {
    std::ifstream in(kIniDir + "cases.txt");
    ASSERT_TRUE(in) << "no cases.txt in " << kIniDir;
    std::string text;
    int line = 0, checked = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream row(text);
        std::string field;
        while (std::getline(row, field, '|')) f.push_back(field);
        // std::getline yields no field after a trailing '|', so a row with an empty last column
        // counts four and stops here, before std::stoi could throw on it.
        ASSERT_EQ(f.size(), 5u) << "cases.txt line " << line;
        ProfileFile file;
        std::string error;
        ASSERT_TRUE(ReadProfileFile(kIniDir + f[0], file, error)) << error;
        const int32_t got = ProfileInt(FindProfileValue(file, f[1], f[2]), std::stoi(f[3]));
        EXPECT_EQ(got, std::stoi(f[4])) << "cases.txt line " << line << ": " << f[0] << " ["
                                        << f[1] << "] " << f[2];
        ++checked;
    }
    // A table of only blank lines and comments would otherwise pass.
    EXPECT_GT(checked, 0);
}

}  // namespace
