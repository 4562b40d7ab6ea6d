// Catches the text sent to the debugger output while it lives. Without a
// debugger OutputDebugString raises an exception that a vectored handler
// sees first, so the program can read its own trace lines.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    const std::vector<std::string>& lines() const { return captured; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info);
    void* handle;
    std::vector<std::string> captured;
};
