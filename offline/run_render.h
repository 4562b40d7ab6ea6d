// pelm-render's whole job, from the options to the finished outputs.
#pragma once
#include "options.h"

// Returns the exit status; errors go to standard error as one line each,
// and a failed run leaves no output behind.
int RunRender(const RenderOptions& options);
