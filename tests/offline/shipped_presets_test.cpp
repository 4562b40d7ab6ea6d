// The presets shipped in presets/ and their contact sheet docs/presets.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "golden_image.h"
#include "profile_file.h"
#include "settings/vis_settings.h"
#include "tool_runner.h"

namespace {

const std::string Root = PELM_SOURCE_DIR;
const std::string PresetDir = Root + "/presets";
const char RemakeSheet[] = "re-make the sheet with scripts/contact-sheet (it writes docs/presets.png)";

std::vector<std::string> ShippedPresets() {
    std::vector<std::string> names;
    // The length test keeps the start position for compare from wrapping below zero, and leaves
    // out a file called just ".ppr". ListDir sorts, so the names come back in the order the
    // contact sheet is held to.
    for (const std::string& name : ListDir(PresetDir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ppr") == 0) names.push_back(name);
    return names;
}

bool InSet(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t s : set)
        if (v == s) return true;
    return false;
}

// A value the context menu can choose for the key, so the menu marks an
// item in every group once the preset is loaded.
bool MenuValue(const std::string& key, int32_t v) {
    // At least one of the low nine bits must be set and no higher one: 0x1FF passes, 0 and 0x200
    // do not.
    if (key == "Osc_Mode") return v > 0 && (v & ~0x1FF) == 0;
    if (key == "Osc_FlowComplex") return v >= 1 && v <= 5;
    if (key == "Osc_Fadeout") return InSet(v, {0, 1, 3, 8, 16, 32, 128});
    if (key == "Osc_Fadeblur" || key == "Sa_Falloff" || key == "Sa_Refresh")
        return InSet(v, {0, 1, 2});
    if (key == "BS_mode") return InSet(v, {0, 1});
    // Two fields of two bits, each 0 to 2: 0xA (2 and 2) passes, while 3, 0xC and 0x10 fail.
    if (key == "TimeDisp_Mode") return (v & ~0xF) == 0 && (v & 3) != 3 && (v & 0xC) != 0xC;
    // Any key not named above ends here too, so a new setting that is not a colour needs its own
    // line before this one.
    return v >= 0 && v <= 0xFFFFFF;  // the colours
}

TEST(ShippedPresets, EachHoldsTheTwentySixKeysWithValuesTheMenuOffers) {
    const std::vector<std::string> names = ShippedPresets();
    EXPECT_GE(names.size(), 16u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ProfileFile file;
        std::string error;
        ASSERT_TRUE(ReadProfileFile(PresetDir + "/" + name, file, error)) << error;
        ASSERT_EQ(file.sections.size(), 1u);
        EXPECT_EQ(file.sections[0].name, PELM_PRESET_SECTION);
        const std::vector<ProfileEntry>& entries = file.sections[0].entries;
        // Must stop the test on a mismatch, since the loop below indexes entries by the key
        // table's count.
        ASSERT_EQ(entries.size(), size_t(SETTING_KEY_COUNT)) << "no DockToBottom, no extras";
        for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
            const ProfileEntry& e = entries[i];
            EXPECT_EQ(e.key, SettingKeys[i].name) << "keys in the order the plug-in saves them";
            // The fallback of -1 is refused by every branch of MenuValue, so it cannot pass for a
            // real setting.
            const int32_t v = ProfileInt(&e.value, -1);
            // Turning the number back into text catches spellings that differ from the plain one:
            // "007" can never equal what std::to_string gives.
            EXPECT_EQ(e.value, std::to_string(v)) << e.key << ": plain decimal, as %d writes it";
            EXPECT_TRUE(MenuValue(e.key, v)) << e.key << "=" << e.value;
        }
    }
}

// Where scripts/contact-sheet puts each tile, and the moment they show.
struct SheetLayout {
    // Kept as text because size, start and fps go to pelm-render's options unchanged; only the
    // test itself parses size, as "WxH".
    std::string size;
    std::string start, fps;
    struct Tile {
        // The tile's top left corner, in pixels of the whole sheet.
        int x, y;
        std::string preset;
    };
    std::vector<Tile> tiles;
};

bool ReadLayout(SheetLayout& layout) {
    const std::string command = "bash '" + Root + "/scripts/contact-sheet' --layout";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    // The output is read to its end before this, so the script cannot block on a full pipe. A
    // script that exits with an error makes the layout invalid even if it printed something.
    if (pclose(p) != 0) return false;
    std::istringstream in(text);
    std::string line, word;
    if (!std::getline(in, line)) return false;
    std::istringstream head(line);
    // The first line is three pairs of label and value. The labels are skipped unchecked, so only
    // their positions matter; a line that is too short leaves fps empty, which the final return
    // reports as failure.
    head >> word >> layout.size >> word >> layout.start >> word >> layout.fps;
    while (std::getline(in, line)) {
        SheetLayout::Tile t;
        std::istringstream row(line);
        // Skipping the blanks here lets getline take the rest of the row as the name, so "0 120
        // Two Words.ppr" keeps its space.
        row >> t.x >> t.y >> std::ws;
        std::getline(row, t.preset);
        if (!row.eof() && row.fail()) return false;
        layout.tiles.push_back(t);
    }
    return !layout.fps.empty();
}

// Any PNG as pixels, through ImageMagick.
bool ReadPng(const std::string& png, const std::string& ppm, GoldenImage& image) {
    // Sheet and frame both pass through this same conversion to 8 bits a channel, so their pixels
    // can be compared for equality.
    const std::string command = "convert '" + png + "' -depth 8 'ppm:" + ppm + "'";
    return std::system(command.c_str()) == 0 && ReadPpm(ppm, image);
}

// The result holds w * h pixels even where the rectangle runs off the right or bottom edge; those
// are filled with magenta. Cropping 20 columns at x = 90 from an image 100 wide copies 10 and
// fills 10 in each row. x and y must not be negative.
GoldenImage Crop(const GoldenImage& from, int x, int y, int w, int h) {
    GoldenImage out;
    out.width = w;
    out.height = h;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            out.pixels.push_back(row < from.height && col < from.width
                                     ? from.pixels[size_t(row) * from.width + col]
                                     : 0xFF00FFu);
    return out;
}

TEST(ContactSheet, EachTileIsTheFramePelmRenderDrawsForItsPreset) {
    SheetLayout layout;
    ASSERT_TRUE(ReadLayout(layout)) << "scripts/contact-sheet --layout failed";
    std::vector<std::string> listed;
    for (const SheetLayout::Tile& t : layout.tiles) listed.push_back(t.preset);
    // Compares order as well as content, so a preset added, removed or renamed without re-making
    // the sheet shows up here.
    EXPECT_EQ(listed, ShippedPresets()) << "a tile for every preset, in name order";
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(layout.size.c_str(), "%dx%d", &w, &h), 2) << layout.size;

    TempDir work;
    GoldenImage sheet;
    ASSERT_TRUE(ReadPng(Root + "/docs/presets.png", work / "sheet.ppm", sheet))
        << "docs/presets.png is missing or unreadable; " << RemakeSheet;

    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        const SheetLayout::Tile& t = layout.tiles[i];
        SCOPED_TRACE(t.preset);
        const std::string frames = work / std::to_string(i);
        // The tiny length is meant to give the single frame at the start time; the check on the
        // folder's listing below holds the tool to exactly one.
        const ToolRun run = RunTool({"--preset", PresetDir + "/" + t.preset, "--size", layout.size,
                                     "--fps", layout.fps, "--start", layout.start, "--seconds",
                                     "0.001", "--frames-dir", frames, "--no-progress"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(ListDir(frames), std::vector<std::string>{"frame-000001.png"});
        GoldenImage frame;
        ASSERT_TRUE(ReadPng(frames + "/frame-000001.png", frames + ".ppm", frame));
        // With both sizes equal to the layout's, frame and tile have the same number of pixels,
        // which the comparison loop relies on when it uses one index for both.
        ASSERT_EQ(frame.width, w);
        ASSERT_EQ(frame.height, h);

        const GoldenImage tile = Crop(sheet, t.x, t.y, w, h);
        size_t differing = 0;
        for (size_t p = 0; p < tile.pixels.size(); ++p) differing += tile.pixels[p] != frame.pixels[p];
        if (differing) {
            // Written to the working directory and not to the TempDir, which is deleted when the
            // test ends, so the images remain for a look at the failure.
            const std::string base = "contact_sheet_" + std::to_string(i);
            WritePpm(base + ".actual.ppm", frame);
            WritePpm(base + ".diff.ppm", DiffImage(frame, tile));
        }
        EXPECT_EQ(differing, 0u) << "the tile at " << t.x << "," << t.y
                                 << " of docs/presets.png is not what pelm-render draws now (see "
                                 << "contact_sheet_" << i << ".diff.ppm); " << RemakeSheet;
    }
}

}  // namespace
