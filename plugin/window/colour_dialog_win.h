#pragma once
#include <windows.h>

#include <cstdint>

// Lets the user pick a new value for one colour option, then rebuilds the
// fade table (also when the dialog is cancelled).
void RunColourDialog(HWND owner, int32_t& colour);
