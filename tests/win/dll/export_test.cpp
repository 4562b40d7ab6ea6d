/*
 * Checks what a host gets from the loaded plug-in DLL: the exported function that returns the
 * header, the header's getter for the module record, and the record's fields before the test calls
 * any of its entry points. The fixture loads a copy of the DLL for each test and unloads it
 * afterwards, so pointers taken from it hold only within that test. Comparing addresses with the
 * mapped image shows that records and functions lie in the DLL itself and not on a heap.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win_test_support.h"

namespace {

using GetHeader = HostVisHeader*(__cdecl*)();

GetHeader HeaderExport(HMODULE module) {
    return reinterpret_cast<GetHeader>(
        reinterpret_cast<void*>(GetProcAddress(module, "marluneVisGetHeader")));
}

// True when address lies inside the loaded image of module.
bool InsideImage(HMODULE module, const void* address) {
    auto base = reinterpret_cast<const char*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // A module handle is the address where the image is mapped, so the DOS header lies right there
    // and e_lfanew is the offset from it to the NT headers.
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    auto p = static_cast<const char*>(address);
    // The range is half open: the byte at base + SizeOfImage is already outside.
    return p >= base && p < base + nt->OptionalHeader.SizeOfImage;
}

bool AllZero(const void* data, size_t size) {
    auto bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

class DllExport : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = LoadPluginCopy("export");
        // A fatal failure here skips the test body, but TearDown still runs, so UnloadPlugin can
        // be handed a plugin that is only partly filled.
        ASSERT_NE(plugin.module, nullptr);
        ASSERT_NE(plugin.header, nullptr);
        ASSERT_NE(plugin.vis, nullptr);
    }
    void TearDown() override { UnloadPlugin(plugin); }
    LoadedPlugin plugin;
};

}  // namespace

TEST_F(DllExport, HeaderIsTheSameStaticRecordOnEveryCall) {
    GetHeader getHeader = HeaderExport(plugin.module);
    ASSERT_NE(getHeader, nullptr);
    HostVisHeader* first = getHeader();
    EXPECT_EQ(getHeader(), first);
    EXPECT_EQ(getHeader(), plugin.header);
    EXPECT_TRUE(InsideImage(plugin.module, first));
    EXPECT_EQ(first->version, 0x101);
    EXPECT_STREQ(first->description, "Velquor Pelm v4.0a");
    EXPECT_TRUE(InsideImage(plugin.module, reinterpret_cast<const void*>(first->moduleGetter)));
}

TEST_F(DllExport, OnlyIndexZeroGivesTheModule) {
    HostModuleGetter getModule = plugin.header->moduleGetter;
    HostVisModule* module = getModule(0);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(InsideImage(plugin.module, module));
    for (int call = 0; call < 3; ++call) EXPECT_EQ(getModule(0), module);
    // Both neighbours of zero and both ends of the range: a getter that rejected only positive or
    // only negative indexes would fail here.
    const int32_t others[] = {1, 2, -1, -2, INT32_MAX, INT32_MIN};
    for (int32_t index : others) EXPECT_EQ(getModule(index), nullptr) << "index " << index;
}

TEST_F(DllExport, ModuleRecordBeforeStartUp) {
    const HostVisModule* m = plugin.vis;
    EXPECT_STREQ(m->description, "Pelm Plug-in 4");
    EXPECT_EQ(m->parentWindow, nullptr);
    EXPECT_EQ(m->instance, nullptr);
    EXPECT_EQ(m->sampleRate, 0);
    EXPECT_EQ(m->channelCount, 0);
    EXPECT_EQ(m->latency, 10);
    EXPECT_EQ(m->delay, 24);
    EXPECT_EQ(m->spectrumChannels, 2);
    EXPECT_EQ(m->waveformChannels, 2);
    EXPECT_TRUE(AllZero(m->spectrum, sizeof m->spectrum));
    EXPECT_TRUE(AllZero(m->waveform, sizeof m->waveform));
    EXPECT_EQ(m->userWord, 0u);

    // Four distinct entry points, all inside this DLL.
    const void* entries[] = {reinterpret_cast<const void*>(m->configEntry),
                             reinterpret_cast<const void*>(m->initEntry),
                             reinterpret_cast<const void*>(m->renderEntry),
                             reinterpret_cast<const void*>(m->quitEntry)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(InsideImage(plugin.module, entries[i])) << "entry " << i;
        // With j below i each pair is compared once, six pairs for the four entries.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(entries[i], entries[j]) << i << " vs " << j;
    }
}
