#pragma once
#include "host/host_records.h"

// Writes the player's position over the frame through the surface's DC.
void DrawTimeDisplay(HostVisModule* module);
