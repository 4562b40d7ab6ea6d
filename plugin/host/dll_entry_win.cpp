// The DLL's entry point. The C++ runtime linked into the DLL reserves a
// block at load for throwing exceptions when memory runs out, and in a DLL
// it never gives it back. Players load and free visualization DLLs whenever
// the user switches, so return it when the DLL is freed.
#include <windows.h>

namespace __gnu_cxx {
void __freeres() noexcept;  // the runtime's own release of that block
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) __gnu_cxx::__freeres();
    return TRUE;
}
