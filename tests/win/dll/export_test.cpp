#include <gtest/gtest.h>

#include "win_test_support.h"

TEST(DllExport, HeaderAndModuleGetter) {
    LoadedPlugin p = LoadPluginCopy("export");
    ASSERT_NE(p.module, nullptr);
    ASSERT_NE(p.header, nullptr);
    EXPECT_EQ(p.header->version, 0x101);
    EXPECT_STREQ(p.header->description, "Velquor Pelm v4.0a");
    ASSERT_NE(p.vis, nullptr);
    EXPECT_EQ(p.header->moduleGetter(0), p.vis);
    EXPECT_EQ(p.header->moduleGetter(1), nullptr);
    EXPECT_EQ(p.header->moduleGetter(-1), nullptr);
    UnloadPlugin(p);
}
