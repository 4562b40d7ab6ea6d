/*
 * Registers a process-wide vectored handler for the object's lifetime and adds the debug text it
 * sees to the latest instance.
 */
#include "trace_capture.h"

#include <cstring>

namespace {
TraceCapture* active = nullptr;
}

TraceCapture::TraceCapture() : handle(nullptr) {
    active = this;
    handle = AddVectoredExceptionHandler(1, Handler);
}

TraceCapture::~TraceCapture() {
    if (handle) RemoveVectoredExceptionHandler(handle);
    active = nullptr;
}

LONG CALLBACK TraceCapture::Handler(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (active && record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        size_t length = record->ExceptionInformation[0];
        // The length passed counts the terminating null; strnlen drops it and never reads past
        // that length.
        if (text) active->captured.emplace_back(text, strnlen(text, length));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}
