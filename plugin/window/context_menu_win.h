#pragma once
#include <windows.h>

// Shows the context menu at the mouse pointer, with the current options
// checked; a chosen item comes back to the window as a WM_COMMAND.
void ShowContextMenu(HWND window);
