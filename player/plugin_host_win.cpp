/*
 * Takes a plug-in from a path to a module ready to be called: DLL, exported function, header,
 * module 0, each kept in the PluginHost. A failure once the DLL is in memory goes through
 * UnloadPlugin, so a failed load leaves no library behind. Teardown runs the other way, with the
 * quit entry called before the library is freed. The header and module pointers are not freed
 * here, only cleared along with the library.
 */
#include "plugin_host_win.h"

#include <vector>

#include "utf8_file.h"

namespace {

using HeaderExport = HostVisHeader*(PELM_CDECL*)();

// The system allocates the text and stores its address through the cast pointer, so it is released
// with LocalFree and stays null on failure. Line ends and full stops are trimmed so the caller can
// add to the sentence.
std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "";
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "system error " + std::to_string(code);
    return message;
}

// Why a file would not load, in plain words: what its header says it is,
// else the system's reason with any "%1"-style insert taken out.
std::string LoadFailure(const std::wstring& path, DWORD code) {
    if (code == ERROR_BAD_EXE_FORMAT) {
        unsigned char head[512] = {};
        DWORD got = 0;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ReadFile(file, head, sizeof head, &got, nullptr);
            CloseHandle(file);
        }
        if (got < 64 || head[0] != 'M' || head[1] != 'Z') return "it is not a DLL (not a Windows program file at all)";
        const uint32_t pe = uint32_t(head[60]) | uint32_t(head[61]) << 8 | uint32_t(head[62]) << 16 |
                            uint32_t(head[63]) << 24;
        // At least 64 bytes were read, so got - 6 cannot wrap, while pe + 6 could with a huge
        // offset. With 512 bytes read, the last accepted offset is 506, which puts the machine
        // type in bytes 510 and 511.
        if (pe <= got - 6 && head[pe] == 'P' && head[pe + 1] == 'E') {
            const unsigned machine = head[pe + 4] | head[pe + 5] << 8;
            if (machine == 0x8664 || machine == 0xAA64)
                return "it is a 64-bit DLL; this player and its plug-ins are 32-bit";
        }
        return "it is not a 32-bit Windows DLL";
    }
    std::string message = SystemMessage(code);
    // "%1 is not valid" becomes "the file is not valid", and a % without digits is dropped. Each
    // pass removes one % and adds none, so the loop ends.
    for (size_t at; (at = message.find('%')) != std::string::npos;) {
        size_t end = at + 1;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
        message.replace(at, end - at, end > at + 1 ? "the file" : "");
    }
    return message + " (system error " + std::to_string(code) + ")";
}

// The first call returns the size with the terminator, the second the length without it. A second
// result as large as the buffer means the path no longer fits, and the path is then returned as
// given, as on failure.
std::string FullPath(const std::string& path) {
    const std::wstring wide = Wide(path);
    DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return path;
    std::vector<wchar_t> buffer(need + 1);
    DWORD got = GetFullPathNameW(wide.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
    return got == 0 || got >= buffer.size() ? path : Utf8(buffer.data(), got);
}

}  // namespace

bool LoadPlugin(const std::string& path, PluginHost& host, std::string& error) {
    // Overwrites the whole record, so a host that still holds a DLL has to go through UnloadPlugin
    // first or its handle is lost.
    host = PluginHost();
    host.path = FullPath(path);
    const std::string shown = "plug-in " + host.path;
    if (IsFolder(host.path)) {
        error = shown + ": is a folder, not a DLL";
        return false;
    }
    if (!IsFile(host.path)) {
        error = shown + ": no such file";
        return false;
    }
    const std::wstring widePath = Wide(host.path);
    // No "cannot find DLL" boxes from the system: we report it ourselves.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // This flag makes the system look for the plug-in's own dependencies in the plug-in's folder,
    // and it needs an absolute path, hence FullPath above.
    host.module = LoadLibraryExW(widePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before any other system call can replace it.
    const DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!host.module) {
        error = shown + ": cannot be loaded: " + LoadFailure(widePath, loadError);
        return false;
    }
    auto getHeader = reinterpret_cast<HeaderExport>(
        reinterpret_cast<void*>(GetProcAddress(host.module, "marluneVisGetHeader")));
    if (!getHeader) {
        error = shown + ": not a visualization plug-in (no marluneVisGetHeader export)";
        UnloadPlugin(host);
        return false;
    }
    host.header = getHeader();
    if (!host.header || !host.header->moduleGetter) {
        error = shown + ": its header offers no module";
        UnloadPlugin(host);
        return false;
    }
    host.vis = host.header->moduleGetter(0);
    if (!host.vis) {
        error = shown + ": it has no module 0";
        UnloadPlugin(host);
        return false;
    }
    // StopPlugin calls quitEntry without a test of its own and relies on this check.
    if (!host.vis->initEntry || !host.vis->renderEntry || !host.vis->quitEntry) {
        error = shown + ": its module lacks an init, render or quit entry point";
        UnloadPlugin(host);
        return false;
    }
    return true;
}

void StopPlugin(PluginHost& host) {
    if (!host.running) return;
    // Cleared before the call, so a quit entry that leads back here returns at once and is not run
    // twice.
    host.running = false;
    host.vis->quitEntry(host.vis);
}

void UnloadPlugin(PluginHost& host) {
    // The quit entry is code inside the DLL, so it has to run before FreeLibrary. The pointers are
    // nulled afterwards, which makes a second call do nothing.
    StopPlugin(host);
    if (host.module) FreeLibrary(host.module);
    host.module = nullptr;
    host.header = nullptr;
    host.vis = nullptr;
}
