#include "resource_census.h"

#include <cstdlib>

#include "import_patch.h"

namespace {

ResourceCensus* census = nullptr;

// A release of something the census never saw made counts as bad, except
// on the heap, where the runtime frees blocks from before the census.
template <typename T>
void Forget(std::set<T>& live, T handle, bool strict = true) {
    // Releasing null is neither a removal nor a bad release.
    if (!handle) return;
    if (!live.erase(handle) && strict) census->bad++;
}

HDC WINAPI CountCreateCompatibleDC(HDC dc) {
    HDC made = CreateCompatibleDC(dc);
    if (made) census->gdi.insert(made);
    return made;
}

HBITMAP WINAPI CountCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                     HANDLE section, DWORD offset) {
    HBITMAP made = CreateDIBSection(dc, info, usage, bits, section, offset);
    if (made) census->gdi.insert(made);
    return made;
}

HPALETTE WINAPI CountCreatePalette(const LOGPALETTE* palette) {
    HPALETTE made = CreatePalette(palette);
    if (made) census->gdi.insert(made);
    return made;
}

BOOL WINAPI CountDeleteDC(HDC dc) {
    // The cast lets both arguments deduce T as HANDLE. The entry goes before the real call,
    // because the system may reuse the value once the DC is deleted.
    Forget(census->gdi, static_cast<HANDLE>(dc));
    return DeleteDC(dc);
}

BOOL WINAPI CountDeleteObject(HGDIOBJ object) {
    Forget(census->gdi, static_cast<HANDLE>(object));
    return DeleteObject(object);
}

HDC WINAPI CountGetDC(HWND window) {
    HDC dc = GetDC(window);
    if (dc) census->dcs++;
    return dc;
}

int WINAPI CountReleaseDC(HWND window, HDC dc) {
    int released = ReleaseDC(window, dc);
    // Window DCs are a plain count rather than a set, and a refused release leaves it as it was.
    if (released) census->dcs--;
    return released;
}

HGLOBAL WINAPI CountGlobalAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL block = GlobalAlloc(flags, bytes);
    if (block) census->globals.insert(block);
    return block;
}

HGLOBAL WINAPI CountGlobalFree(HGLOBAL block) {
    Forget(census->globals, block);
    return GlobalFree(block);
}

void* __cdecl CountMalloc(size_t bytes) {
    void* p = std::malloc(bytes);
    if (p) census->heap.insert(p);
    return p;
}

void* __cdecl CountCalloc(size_t count, size_t bytes) {
    void* p = std::calloc(count, bytes);
    if (p) census->heap.insert(p);
    return p;
}

void* __cdecl CountRealloc(void* old, size_t bytes) {
    // Forget the old block first: realloc may free it. If realloc fails it
    // keeps the block, so it is counted again.
    const bool known = old && census->heap.erase(old);
    void* p = std::realloc(old, bytes);
    if (p) census->heap.insert(p);
    else if (known && bytes != 0) census->heap.insert(old);
    return p;
}

void __cdecl CountFree(void* p) {
    Forget(census->heap, p, false);
    std::free(p);
}

struct Hook {
    const char* dll;
    const char* name;
    void* replacement;
};

const Hook hooks[] = {
    {"GDI32.dll", "CreateCompatibleDC", reinterpret_cast<void*>(CountCreateCompatibleDC)},
    {"GDI32.dll", "CreateDIBSection", reinterpret_cast<void*>(CountCreateDIBSection)},
    {"GDI32.dll", "CreatePalette", reinterpret_cast<void*>(CountCreatePalette)},
    {"GDI32.dll", "DeleteDC", reinterpret_cast<void*>(CountDeleteDC)},
    {"GDI32.dll", "DeleteObject", reinterpret_cast<void*>(CountDeleteObject)},
    {"USER32.dll", "GetDC", reinterpret_cast<void*>(CountGetDC)},
    {"USER32.dll", "ReleaseDC", reinterpret_cast<void*>(CountReleaseDC)},
    {"KERNEL32.dll", "GlobalAlloc", reinterpret_cast<void*>(CountGlobalAlloc)},
    {"KERNEL32.dll", "GlobalFree", reinterpret_cast<void*>(CountGlobalFree)},
    {"msvcrt.dll", "malloc", reinterpret_cast<void*>(CountMalloc)},
    {"msvcrt.dll", "calloc", reinterpret_cast<void*>(CountCalloc)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(CountRealloc)},
    {"msvcrt.dll", "free", reinterpret_cast<void*>(CountFree)},
};
// Runs parallel to hooks. A null entry means the module does not import that function, and the
// destructor skips it.
void* originals[sizeof hooks / sizeof hooks[0]];

}  // namespace

ResourceCensus::ResourceCensus(HMODULE module) : module(module) {
    census = this;
    for (size_t i = 0; i < sizeof hooks / sizeof hooks[0]; i++)
        originals[i] = PatchImport(module, hooks[i].dll, hooks[i].name, hooks[i].replacement);
}

ResourceCensus::~ResourceCensus() {
    for (size_t i = 0; i < sizeof hooks / sizeof hooks[0]; i++)
        if (originals[i]) PatchImport(module, hooks[i].dll, hooks[i].name, originals[i]);
    census = nullptr;
}
