/*
 * Declares the window procedure that receives the output window's messages.
 */
#pragma once
#include <windows.h>

LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
