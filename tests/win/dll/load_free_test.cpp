// A player loads and frees a visualization DLL every time the user switches
// plug-ins: each round must give back the handles and memory it took.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <map>
#include <string>

#include "win_test_support.h"

namespace {

using HandleCensus = std::map<std::string, int>;  // open handles by object type

// Wine's handle and memory counters for a process are 0 or fixed, so probe
// every handle value and ask each open one for its type.
HandleCensus OpenHandles() {
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    HandleCensus census;
    for (uintptr_t value = 4; value < 0x10000; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!GetHandleInformation(handle, &flags)) continue;
        alignas(8) char buffer[512];
        std::string type = "?";
        if (query && query(handle, ObjectTypeInformation, buffer, sizeof buffer, nullptr) == 0) {
            const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
            type.assign(name->Buffer, name->Buffer + name->Length / 2);
        }
        ++census[type];
    }
    return census;
}

// Bytes in use in every heap of the process (the C runtime's among them).
long long HeapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    long long used = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
        }
    }
    return used;
}

// The lowest free thread-local storage slot: a slot that each load takes and
// never gives back moves it up.
DWORD LowestFreeTlsSlot() {
    const DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

HandleCensus Growth(const HandleCensus& before, const HandleCensus& after) {
    HandleCensus growth;
    for (const auto& [type, n] : after) {
        const auto it = before.find(type);
        const int grown = n - (it == before.end() ? 0 : it->second);
        if (grown != 0) growth[type] = grown;
    }
    for (const auto& [type, n] : before) {
        if (!after.count(type)) growth[type] = -n;
    }
    return growth;
}

std::string Describe(const HandleCensus& growth) {
    std::string text;
    for (const auto& [type, n] : growth) text += type + " " + std::to_string(n) + "; ";
    return text.empty() ? "none" : text;
}

// One round as a host makes it: load, ask for the header and the module,
// free.
void LoadAndFree() {
    HMODULE dll = LoadLibraryA(PELM_DLL_PATH);
    ASSERT_NE(dll, nullptr);
    auto getHeader = reinterpret_cast<HostVisHeader*(__cdecl*)()>(
        reinterpret_cast<void*>(GetProcAddress(dll, "marluneVisGetHeader")));
    ASSERT_NE(getHeader, nullptr);
    ASSERT_NE(getHeader()->moduleGetter(0), nullptr);
    ASSERT_TRUE(FreeLibrary(dll));
    ASSERT_EQ(GetModuleHandleA("vis_pelm.dll"), nullptr) << "the DLL stayed loaded";
}

}  // namespace

TEST(DllLoadFree, TwoHundredRoundsLeaveNoThreadsRuntimeHandleNoSlotAndNoMemoryBehind) {
    // A player has the system DLLs the plug-in imports loaded for good; were
    // they loaded and freed with it, Wine's own set-up of them would count.
    for (const char* system : {"user32.dll", "gdi32.dll", "comdlg32.dll", "ddraw.dll"}) {
        ASSERT_NE(LoadLibraryA(system), nullptr) << system;
    }
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(LoadAndFree());
    const HandleCensus before = OpenHandles();
    const long long bytesBefore = HeapBytesInUse();
    const DWORD tlsBefore = LowestFreeTlsSlot();
    const int rounds = 200;
    for (int i = 0; i < rounds; ++i) ASSERT_NO_FATAL_FAILURE(LoadAndFree());
    EXPECT_EQ(LowestFreeTlsSlot(), tlsBefore) << "thread-local slots stay taken after the DLL is freed";
    const HandleCensus growth = Growth(before, OpenHandles());
    const long long byteGrowth = HeapBytesInUse() - bytesBefore;

    // The POSIX threads runtime left an event and a thread handle a round.
    EXPECT_EQ(growth.count("Event"), 0u) << Describe(growth);
    EXPECT_EQ(growth.count("Thread"), 0u) << Describe(growth);
    // The C++ runtime's unwinder makes one semaphore per load to guard its
    // table of unwind data and never closes it; nothing outside the runtime
    // can reach it. Anything else is ours.
    for (const auto& [type, n] : growth) {
        EXPECT_LE(n, type == "Semaphore" ? rounds : 0) << Describe(growth);
    }
    // A leak of 64 bytes a round shows as 12800.
    EXPECT_LE(byteGrowth, 4096) << "heap bytes in use grew by " << byteGrowth << " in " << rounds << " rounds";
}

TEST(DllLoadFree, TheCountsSeeALeakWhenThereIsOne) {
    // The counting itself, checked against a leak made on purpose.
    const HandleCensus before = OpenHandles();
    const long long bytesBefore = HeapBytesInUse();
    const DWORD tlsBefore = LowestFreeTlsSlot();
    const DWORD taken = TlsAlloc();
    EXPECT_NE(LowestFreeTlsSlot(), tlsBefore);
    TlsFree(taken);
    HANDLE events[50];
    void* blocks[50];
    for (int i = 0; i < 50; ++i) {
        events[i] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        blocks[i] = malloc(128);
    }
    EXPECT_EQ(Growth(before, OpenHandles()), (HandleCensus{{"Event", 50}}));
    EXPECT_GE(HeapBytesInUse() - bytesBefore, 50 * 128);
    for (int i = 0; i < 50; ++i) {
        CloseHandle(events[i]);
        free(blocks[i]);
    }
    EXPECT_EQ(Growth(before, OpenHandles()), HandleCensus{});
}
