#include "window/update_layout_win.h"

// Placeholder until the docking layout lands.
void UpdateLayout() {}
