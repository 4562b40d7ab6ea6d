// Test helper: a VisSettings field by its INI key name, DockToBottom included.
#pragma once
#include <cstring>
#include <string>

#include "settings/vis_settings.h"

inline int32_t& FieldByName(VisSettings& s, const char* name) {
    if (std::strcmp(name, PELM_DOCK_KEY) == 0) return s.DockToBottom;
    return SettingField(s, *FindSettingKey(name));
}

// Names of the fields in which a and b differ, joined by spaces.
inline std::string ChangedFields(const VisSettings& a, const VisSettings& b) {
    std::string changed;
    for (const SettingKey& key : SettingKeys) {
        if (SettingField(a, key) != SettingField(b, key)) changed += std::string(" ") + key.name;
    }
    if (a.DockToBottom != b.DockToBottom) changed += " " PELM_DOCK_KEY;
    return changed;
}
