// The whole of pelm-live after its command line: returns the exit status;
// errors go to stderr as one "pelm-live:" line each.
#pragma once
#include "live_options.h"

int RunLive(const LiveOptions& options, const char* programPath);
