#include "host/entry_points_win.h"

// Start-up and shut-down are being built.
void PELM_CDECL VisConfig(HostVisModule*) {}
int32_t PELM_CDECL VisInit(HostVisModule*) { return 0; }
void PELM_CDECL VisQuit(HostVisModule*) {}
