/*
 * Turns the context menu resource into indented text and compares it with one expected listing,
 * once from the test program and once from the DLL. Describe walks a menu and calls itself for
 * each popup, appending to a single string. A missing, extra, moved, renamed or differently
 * enabled item therefore fails the same comparison, and a deliberate change to the menu needs the
 * same change in ExpectedMenu.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "window/menu_ids.h"

namespace {

// One line per item: "[id] text" for commands, "> text" for popups (their
// items indented below), "---" for separators; tabs shown as \t, and any
// state but plain enabled and unchecked after a colon.
void Describe(HMENU menu, int depth, std::string& out) {
    // This is -1 for an invalid handle; the loop then does not run and nothing is added to out.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        // The system uses the size to tell which layout of the structure it was given, so it has
        // to be set before the call.
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // Counts the terminating zero, so up to 255 characters of a text are read.
        info.cch = sizeof text;
        // A failed ASSERT leaves only this call of Describe; an outer call goes on with its next
        // item.
        ASSERT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &info));
        // Two spaces for each level: an item inside a popup of the top popup has depth 2 and gets
        // four.
        std::string line(depth * 2, ' ');
        std::string shown;
        for (const char* c = text; *c; ++c) shown += *c == '\t' ? std::string("\\t") : std::string(1, *c);
        if (info.fType & MFT_SEPARATOR) {
            line += "---";
        } else if (info.hSubMenu) {
            line += "> " + shown;
        } else {
            line += "[" + std::to_string(info.wID) + "] " + shown;
        }
        // GetMenuState tells disabled (MF_DISABLED) from greyed (MF_GRAYED).
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED | MF_CHECKED);
        // For a popup, GetMenuState also packs the number of its items into the high byte. The
        // mask above drops that, so the count cannot be taken for a state.
        if (!(info.fType & MFT_SEPARATOR) && state) {
            // Greyed is tested first, so an item with both flags is shown as greyed.
            if (state & MF_GRAYED) line += " :greyed";
            else if (state & MF_DISABLED) line += " :inactive";
            if (state & MF_CHECKED) line += " :checked";
        }
        out += line + "\n";
        // Comes after the popup's own line has been added, which puts its items directly below it.
        if (info.hSubMenu) Describe(info.hSubMenu, depth + 1, out);
    }
}

// The ids matter as much as the texts: two items of "Rendering Options" are both called "None",
// and 40004 and 40070 tell them apart.
const char ExpectedMenu[] =
    "> Booga\n"
    "  [40002] Velquor Pelm 4 :inactive\n"
    "  ---\n"
    "  > Rendering Options\n"
    "    [40030] Clear\n"
    "    [40044] Fast Fade\n"
    "    [40043] Faster Fade\n"
    "    [40005] Normal Fade\n"
    "    [40041] Slower Fade\n"
    "    [40042] Slow Fade\n"
    "    [40004] None\n"
    "    ---\n"
    "    [40070] None\n"
    "    [40059] Blur\n"
    "    [40071] Blitter Feedback\n"
    "    ---\n"
    "    [40063] Background Color...\n"
    "    > &Spectrum Falloff\n"
    "      [40016] &Fast\n"
    "      [40017] &Medium\n"
    "      [40018] &Slow\n"
    "    > &Refresh Rate\n"
    "      [40019] &Full\n"
    "      [40020] &Half\n"
    "      [40021] &Third\n"
    "  ---\n"
    "  > Normal Scope\n"
    "    [40008] &Enabled\n"
    "    [40031] &Left Color\n"
    "    [40045] &Right Color\n"
    "  > Solid Scope\n"
    "    [40009] &Enabled\n"
    "    [40032] &Left Color\n"
    "    [40047] &Right Color\n"
    "  > Line Analyzer\n"
    "    [40012] &Enabled\n"
    "    [40033] &Left Color\n"
    "    [40049] &Right Color\n"
    "  > Solid Analyzer\n"
    "    [40013] &Enabled\n"
    "    [40034] &Left Color\n"
    "    [40050] &Right Color\n"
    "  > Flower Scope\n"
    "    [40022] &Enabled\n"
    "    [40035] &Left Color\n"
    "    [40051] &Right Color\n"
    "    > &Complexity\n"
    "      [40036] Very Low\n"
    "      [40037] Low\n"
    "      [40038] Lower\n"
    "      [40039] Medium\n"
    "      [40040] High\n"
    "  > Spectrum Radar\n"
    "    [40064] &Enabled\n"
    "    [40065] &Left Color\n"
    "    [40066] &Right Color\n"
    "  > Bass Spin\n"
    "    [40069] &Enabled\n"
    "    [40067] &Left Color\n"
    "    [40068] &Right Color\n"
    "    ---\n"
    "    [40072] &Lines\n"
    "    [40073] &Triangles\n"
    "  > Oscilliscope Stars\n"
    "    [40091] &Enabled\n"
    "    [40092] &Left Color\n"
    "    [40093] &Right Color\n"
    "  > Time Display\n"
    "    [40074] &Enabled\n"
    "    [40082] &Color...\n"
    "    > Horizontal Align\n"
    "      [40076] &Left\n"
    "      [40077] &Center\n"
    "      [40078] &Right\n"
    "    > Vertical Align\n"
    "      [40079] &Top\n"
    "      [40080] &Middle\n"
    "      [40081] &Bottom\n"
    "  ---\n"
    "  > Docking\n"
    "    [40052] Entire Window\n"
    "    [40053] Bottom\n"
    "    [40054] Top\n"
    "    [40055] Left\n"
    "    [40056] Right\n"
    "    [40057] Little Vis\n"
    "    [40058] Little Vis w/o Time\n"
    "    ---\n"
    "    > Full Screen\n"
    "      [40085] 320x200\n"
    "      [40086] 320x240\n"
    "      [40087] 512x384\n"
    "      [40088] 640x400\n"
    "      [40089] 640x480\n"
    "      [40090] 800x600\n"
    "  > Presets\n"
    "    [40061] Load...\\t(Home)\n"
    "    [40062] Save...\n"
    "  [40010] C&lose Plug-in\\t(Escape)\n";

TEST(MenuResource, ItemsIdsTextsAndStates) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CONTEXT_MENU_RESOURCE));
    ASSERT_NE(menu, nullptr);
    std::string described;
    Describe(menu, 0, described);
    // A loaded menu that belongs to no window is not freed by the system until the program ends;
    // destroying it takes its popups along.
    DestroyMenu(menu);
    EXPECT_EQ(described, ExpectedMenu);
}

// The DLL carries the same menu as the test programs.
TEST(MenuResource, BuiltIntoTheDll) {
    // The path may come with forward slashes, while LoadLibraryExA expects backslashes.
    std::string path = PELM_DLL_PATH;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    // Mapped as data, the DLL gives access to its resources without its start-up code being run.
    HMODULE dll = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dll, nullptr);
    HMENU menu = LoadMenuA(dll, MAKEINTRESOURCEA(CONTEXT_MENU_RESOURCE));
    ASSERT_NE(menu, nullptr);
    std::string described;
    Describe(menu, 0, described);
    DestroyMenu(menu);
    FreeLibrary(dll);
    // The text was copied into described, so it outlives the unloaded DLL.
    EXPECT_EQ(described, ExpectedMenu);
}

}  // namespace
