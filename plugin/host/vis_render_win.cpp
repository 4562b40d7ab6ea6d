#include "host/entry_points_win.h"

// The render call is being built.
int32_t PELM_CDECL VisRender(HostVisModule*) { return 0; }
