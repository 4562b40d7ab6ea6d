// Counts what a loaded module holds of the system: GDI objects it made and
// has not deleted, window DCs it got and has not released, global and heap
// blocks it allocated and has not freed. It rewrites the module's imports,
// so it sees exactly the module's own calls (GetGuiResources says 0 under
// Wine). One census at a time, of a module other than this program (its
// stand-ins call the system through this program's own imports).
#pragma once
#include <windows.h>

#include <cstddef>
#include <set>

class ResourceCensus {
public:
    explicit ResourceCensus(HMODULE module);
    ~ResourceCensus();
    ResourceCensus(const ResourceCensus&) = delete;
    ResourceCensus& operator=(const ResourceCensus&) = delete;

    size_t gdiObjects() const { return gdi.size(); }
    int windowDCs() const { return dcs; }
    size_t globalBlocks() const { return globals.size(); }
    size_t heapBlocks() const { return heap.size(); }
    int badReleases() const { return bad; }  // deletes of things never made

    std::set<HANDLE> gdi;
    std::set<HGLOBAL> globals;
    std::set<void*> heap;
    int dcs = 0;
    int bad = 0;

private:
    HMODULE module;
};
