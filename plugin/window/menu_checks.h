// Which context-menu items carry a check mark for the current settings.
#pragma once
#include <cstdint>

#include "settings/vis_settings.h"

enum { MENU_CHECKS_CAPACITY = 24 };

struct MenuChecks {
    uint16_t ids[MENU_CHECKS_CAPACITY];
    int count;
    bool Contains(uint16_t id) const;
};

// A value outside its group's set checks nothing in that group, except
// post-processing and the two alignments, where the fall-back item is
// checked because that is what the render pass draws.
MenuChecks CheckedMenuItems(const VisSettings& settings);
