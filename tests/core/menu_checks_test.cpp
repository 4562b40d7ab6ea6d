/*
 * Checks which menu ids CheckedMenuItems marks for given settings. AllChecked turns its result
 * into a sorted list and CheckedIn cuts that list down to one group, so a test can look at one
 * setting's items apart from the rest. A case table covers chosen values, and a sweep over odd
 * values then shows that the groups do not disturb each other. The group lists must stay disjoint,
 * because the sweep adds up their counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

#include "settings_field_lookup.h"
#include "window/menu_checks.h"

namespace {

using Ids = std::vector<uint16_t>;

// The ids form two runs: 40052 to 40058 stand for the values 0 to 6, and 40085 to 40090 for 667 to
// 672.
const Ids DockGroup = {40052, 40053, 40054, 40055, 40056, 40057, 40058,
                       40085, 40086, 40087, 40088, 40089, 40090};
// Ids run against the values: the id is 40041 minus the setting, so 1 is 40040 and 5 is 40036.
const Ids ComplexityGroup = {40036, 40037, 40038, 40039, 40040};
const Ids BassGroup = {40072, 40073};
// Listed by falling setting value, 128, 32, 16, 8, 3, 1, 0, and not by id.
const Ids FadeGroup = {40030, 40044, 40043, 40005, 40041, 40042, 40004};
const Ids PostGroup = {40070, 40059, 40071};
const Ids FalloffGroup = {40016, 40017, 40018};
const Ids RefreshGroup = {40019, 40020, 40021};
const Ids VerticalGroup = {40079, 40080, 40081};
const Ids HorizontalGroup = {40076, 40077, 40078};
// The one group where several items can be checked, one per bit of Osc_Mode. The first four ids
// stand for bits 1, 0, 3 and 2, the others for bits 4 to 8 in order.
const Ids EffectGroup = {40008, 40009, 40012, 40013, 40022, 40064, 40069, 40074, 40091};

// Holds addresses and not copies, because the sweep recognises EffectGroup by its pointer.
const Ids* const AllGroups[] = {&DockGroup,    &ComplexityGroup, &BassGroup,
                                &FadeGroup,    &PostGroup,       &FalloffGroup,
                                &RefreshGroup, &VerticalGroup,   &HorizontalGroup,
                                &EffectGroup};

Ids Sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Copies just the first count ids of the result. A sorted vector, unlike a set, keeps duplicates,
// so an id marked twice fails the comparison.
Ids AllChecked(const VisSettings& s) {
    MenuChecks checks = CheckedMenuItems(s);
    return Sorted(Ids(checks.ids, checks.ids + checks.count));
}

// Walks the sorted checks and not the group, so the result is ascending whatever order the group
// is written in.
Ids CheckedIn(const VisSettings& s, const Ids& group) {
    Ids result;
    for (uint16_t id : AllChecked(s)) {
        if (std::find(group.begin(), group.end(), id) != group.end()) result.push_back(id);
    }
    return result;
}

// Expects twelve checks: one from each of the nine single-choice groups and three effects.
// Vertical and horizontal alignment both come from TimeDisp_Mode.
TEST(MenuChecks, DefaultSettings) {
    EXPECT_EQ(AllChecked(DefaultSettings()),
              Sorted({40053,                 // Bottom
                      40040,                 // complexity High
                      40073,                 // Triangles
                      40041,                 // Slower Fade
                      40059,                 // Blur
                      40008, 40009, 40091,   // the three default effects
                      40017,                 // falloff Medium
                      40019,                 // refresh Full
                      40080, 40077}));       // Middle, Center
}

// One setting value and the items it should check within one group. An empty list means that no
// item of the group is checked; the order of the list is free, as the test sorts it.
struct CheckCase {
    const char* field;
    int32_t value;
    const Ids* group;
    Ids checked;
};

// TimeDisp_Mode holds the vertical choice in bits 0 and 1 and the horizontal one in bits 2 and 3:
// 9 is binary 1001, so horizontal is 2 and gives 40078. A field of 3 falls back to the first item,
// as with 12, which gives 40076. Osc_Fadeblur also falls back to its first item for odd values,
// while the other single-choice settings then check nothing.
const CheckCase Cases[] = {
    {"DockToBottom", 0, &DockGroup, {40052}},
    {"DockToBottom", 3, &DockGroup, {40055}},
    {"DockToBottom", 6, &DockGroup, {40058}},
    {"DockToBottom", 667, &DockGroup, {40085}},
    {"DockToBottom", 668, &DockGroup, {40086}},
    {"DockToBottom", 672, &DockGroup, {40090}},
    // Values no menu item stands for: the formula would land on other
    // groups' items (7 -> Blur, 673 -> Oscilliscope Stars) or on none.
    {"DockToBottom", 7, &DockGroup, {}},
    {"DockToBottom", 666, &DockGroup, {}},
    {"DockToBottom", 673, &DockGroup, {}},
    {"DockToBottom", -1, &DockGroup, {}},
    {"DockToBottom", INT_MIN, &DockGroup, {}},

    {"Osc_FlowComplex", 1, &ComplexityGroup, {40040}},
    {"Osc_FlowComplex", 5, &ComplexityGroup, {40036}},
    {"Osc_FlowComplex", 3, &ComplexityGroup, {40038}},
    {"Osc_FlowComplex", 0, &ComplexityGroup, {}},
    {"Osc_FlowComplex", 6, &ComplexityGroup, {}},
    {"Osc_FlowComplex", -4, &ComplexityGroup, {}},

    {"BS_mode", 0, &BassGroup, {40072}},
    {"BS_mode", 1, &BassGroup, {40073}},
    {"BS_mode", 2, &BassGroup, {}},
    {"BS_mode", -1, &BassGroup, {}},

    {"Osc_Fadeout", 0, &FadeGroup, {40004}},
    {"Osc_Fadeout", 1, &FadeGroup, {40042}},
    {"Osc_Fadeout", 3, &FadeGroup, {40041}},
    {"Osc_Fadeout", 8, &FadeGroup, {40005}},
    {"Osc_Fadeout", 16, &FadeGroup, {40043}},
    {"Osc_Fadeout", 32, &FadeGroup, {40044}},
    {"Osc_Fadeout", 128, &FadeGroup, {40030}},
    {"Osc_Fadeout", 2, &FadeGroup, {}},
    {"Osc_Fadeout", 200, &FadeGroup, {}},

    {"Osc_Fadeblur", 0, &PostGroup, {40070}},
    {"Osc_Fadeblur", 1, &PostGroup, {40059}},
    {"Osc_Fadeblur", 2, &PostGroup, {40071}},
    {"Osc_Fadeblur", 7, &PostGroup, {40070}},
    {"Osc_Fadeblur", -1, &PostGroup, {40070}},

    {"Sa_Falloff", 0, &FalloffGroup, {40016}},
    {"Sa_Falloff", 2, &FalloffGroup, {40018}},
    {"Sa_Falloff", 3, &FalloffGroup, {}},
    {"Sa_Falloff", -1, &FalloffGroup, {}},
    {"Sa_Refresh", 1, &RefreshGroup, {40020}},
    {"Sa_Refresh", 2, &RefreshGroup, {40021}},
    {"Sa_Refresh", 3, &RefreshGroup, {}},

    {"TimeDisp_Mode", 0, &VerticalGroup, {40079}},
    {"TimeDisp_Mode", 1, &VerticalGroup, {40080}},
    {"TimeDisp_Mode", 2, &VerticalGroup, {40081}},
    {"TimeDisp_Mode", 3, &VerticalGroup, {40079}},
    {"TimeDisp_Mode", 0xF6, &VerticalGroup, {40081}},
    {"TimeDisp_Mode", 0, &HorizontalGroup, {40076}},
    {"TimeDisp_Mode", 4, &HorizontalGroup, {40077}},
    {"TimeDisp_Mode", 9, &HorizontalGroup, {40078}},
    {"TimeDisp_Mode", 12, &HorizontalGroup, {40076}},
    {"TimeDisp_Mode", -1, &HorizontalGroup, {40076}},

    {"Osc_Mode", 0, &EffectGroup, {}},
    {"Osc_Mode", 0x200, &EffectGroup, {}},
    {"Osc_Mode", 0x55, &EffectGroup, {40009, 40013, 40022, 40069}},
    {"Osc_Mode", 0x1AA, &EffectGroup, {40008, 40012, 40064, 40074, 40091}},
    {"Osc_Mode", -1, &EffectGroup, EffectGroup},
};

TEST(MenuChecks, EachGroupFollowsItsSetting) {
    for (const CheckCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value);
        VisSettings s = DefaultSettings();
        FieldByName(s, c.field) = c.value;
        EXPECT_EQ(CheckedIn(s, *c.group), Sorted(c.checked));
    }
}

// Whatever a hand-edited file holds, no check lands outside its own group
// and no single-choice group gets two.
TEST(MenuChecks, OddValuesNeverMarkAnotherGroup) {
    // Osc_Mode is left out on purpose: it alone drives the effect checks, which must stay the same
    // here.
    const char* fields[] = {"DockToBottom", "Osc_FlowComplex", "BS_mode",       "Osc_Fadeout",
                            "Osc_Fadeblur", "Sa_Falloff",      "Sa_Refresh",    "TimeDisp_Mode"};
    // -65536 has its low 16 bits clear, so code that cut the value to 16 bits would take it for 0.
    std::vector<int32_t> values = {INT_MIN, INT_MAX, -65536, 65535};
    // The range spans both dock runs, the gap between them and some values on either side.
    for (int32_t v = -3; v <= 700; ++v) values.push_back(v);
    const VisSettings base = DefaultSettings();
    for (const char* field : fields) {
        for (int32_t v : values) {
            VisSettings s = base;
            FieldByName(s, field) = v;
            Ids checked = AllChecked(s);
            for (const Ids* group : AllGroups) {
                Ids mine = CheckedIn(s, *group);
                if (group != &EffectGroup) {
                    ASSERT_LE(mine.size(), 1u) << field << " = " << v;
                } else {
                    ASSERT_EQ(mine, CheckedIn(base, EffectGroup)) << field << " = " << v;
                }
            }
            // As the groups share no id, the sum equals the total only if each checked id belongs
            // to one of them.
            size_t grouped = 0;
            for (const Ids* group : AllGroups) grouped += CheckedIn(s, *group).size();
            ASSERT_EQ(grouped, checked.size()) << field << " = " << v << ": an id outside the menu";
        }
    }
}

}  // namespace
