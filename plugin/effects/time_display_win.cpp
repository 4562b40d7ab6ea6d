#include "effects/time_display_win.h"

// Placeholder until the time display is drawn.
void DrawTimeDisplay(HostVisModule*) {}
