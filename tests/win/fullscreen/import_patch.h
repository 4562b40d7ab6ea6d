// Swaps one imported function of a loaded module by rewriting its import
// address table entry, so a test can watch what the plug-in's DLL asks of
// the system without any hook inside the DLL itself.
#pragma once
#include <windows.h>

// Returns the function that was there, or null when the module does not
// import it (then nothing is changed).
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement);
