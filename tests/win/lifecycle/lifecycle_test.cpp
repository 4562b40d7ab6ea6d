/*
 * Drives the plug-in DLL through start, render, about box and stop, and checks what each step
 * leaves behind: the output window, its class, the layout timer, the ini file, message boxes and
 * the posted quit message. The fixture supplies a main window and a box catcher, and each test
 * makes its own PluginSession on top of them. Init has to come before Render can show anything,
 * and Quit is what writes the options. Some tests break that sequence on purpose: a second Init, a
 * refused window, or a window closed before Quit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "plugin_session.h"

namespace {

const char* const MainWindowClass = "PelmTestMainWindow";

// Window classes are registered per module, so the lookup has to use the DLL's handle; the test
// program's own handle would not find the class.
bool ClassRegistered(HMODULE module) {
    WNDCLASSA info{};
    return GetClassInfoA(module, "Pelm", &info) != 0;
}

// Line feeds end lines rather than separate them: "a\n\nb\n" gives "a", "" and "b", with no empty
// entry after the last feed. A last line without a feed is still kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Keeps windows of class "Pelm" from being created while it lives.
class RefuseOutputWindow {
public:
    // The hook covers the current thread only, so Init must be called on the thread that made this
    // object.
    RefuseOutputWindow() { hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId()); }
    ~RefuseOutputWindow() { UnhookWindowsHookEx(hook); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // At this point wParam is the handle of the window being created, and its class name can
        // already be read. A nonzero result makes Windows abandon the creation, so CreateWindowEx
        // returns null to the plug-in.
        if (code == HCBT_CREATEWND) {
            char name[64] = {};
            GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
            if (std::strcmp(name, "Pelm") == 0) return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook;
};

// A session is a local of the test body, so it is gone before TearDown runs and before the main
// window and the box catcher are destroyed.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The owner rule depends on whether a dock host exists; none may
        // be left over from another test.
        ASSERT_EQ(FindWindowA("aO", nullptr), nullptr);
        ASSERT_NE(host.hwnd(), nullptr);
    }
    // A quit message left in the thread's queue would carry over into the next test and upset its
    // checks.
    void TearDown() override { TakeQuitMessage(); }

    BoxCatcher boxes;
    TestWindow host{MainWindowClass, 100, 100, 275, 116};
};

}  // namespace

TEST_F(Lifecycle, StartOpensTheOutputWindowAndStopRemovesIt) {
    PluginSession s("start", host.hwnd());
    ASSERT_TRUE(s.loaded());
    ASSERT_EQ(s.Init(), 0);
    EXPECT_TRUE(boxes.boxes().empty());

    HWND window = s.OutputWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // Of the bits in the mask only WS_POPUP may be set: no child window, caption, sizing border or
    // system menu.
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), WS_POPUP);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Pelm Plug-in 4");
    EXPECT_EQ(GetWindow(window, GW_OWNER), host.hwnd());
    // The window carries the address of the module record in its user data, so the record must
    // stay in place as long as the window lives.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(s.vis()));

    // The class: double clicks, and nothing the system would paint or show.
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS));
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), 0);
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HCURSOR), 0);
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HICON), 0);
    EXPECT_EQ(GetClassLongA(window, GCL_CBCLSEXTRA), 0u);
    EXPECT_EQ(GetClassLongA(window, GCL_CBWNDEXTRA), 0u);
    EXPECT_TRUE(ClassRegistered(s.module()));

    EXPECT_TRUE(s.Render(3));
    s.Quit();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ClassRegistered(s.module()));
    WPARAM exitCode = 99;
    EXPECT_TRUE(TakeQuitMessage(&exitCode)) << "destroying the window posts the quit message";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Lifecycle, TheLayoutTimerRuns) {
    PluginSession s("timer", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND window = s.OutputWindow();
    ASSERT_NE(window, nullptr);
    // Only a running timer 0 can be stopped.
    EXPECT_TRUE(KillTimer(window, 0));
    s.Quit();
}

TEST_F(Lifecycle, OwnedByTheDockHostWhenOneExists) {
    // The dock window has to exist before Init, because the owner is given when the output window
    // is created. Declared ahead of the session, it also outlives it.
    TestWindow dock("aO", 100, 216, 275, 100);
    PluginSession s("dockhost", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND window = s.OutputWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), dock.hwnd());
    s.Render(2);
    s.Quit();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Lifecycle, SecondStartWithoutStopFailsOnTheClass) {
    PluginSession s("twice", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND first = s.OutputWindow();
    ASSERT_NE(first, nullptr);

    // The first start still has the class registered, and registering the same name again for the
    // same module fails. Init then reports the error in a box and returns 1 without reaching
    // window creation.
    EXPECT_EQ(s.Init(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "blah");
    EXPECT_EQ(boxes.boxes()[0].text, "Error registering window class");
    EXPECT_EQ(boxes.boxes()[0].owner, host.hwnd());
    // The running window is left alone.
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(s.OutputWindow(), first);

    // One Quit undoes the first start completely; the failed second start has left nothing extra
    // to undo.
    s.Quit();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(ClassRegistered(s.module()));
}

TEST_F(Lifecycle, FailedWindowCreationIsReportedAndUndone) {
    PluginSession s("nowindow", host.hwnd());
    {
        // The inner scope lifts the refusal as soon as Init has failed, so the later start can
        // create its window.
        RefuseOutputWindow refuse;
        EXPECT_EQ(s.Init(), 1);
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "blah");
    EXPECT_EQ(boxes.boxes()[0].text, "Error creating window");
    EXPECT_EQ(boxes.boxes()[0].owner, host.hwnd());
    EXPECT_FALSE(ClassRegistered(s.module())) << "the class is unregistered again";
    EXPECT_EQ(s.OutputWindow(), nullptr);

    // The host may still stop it: the options are saved all the same.
    s.Quit();
    // No window was ever created, so none was destroyed and no quit message was posted.
    EXPECT_FALSE(TakeQuitMessage());
    EXPECT_NE(ReadWholeFile(s.IniPath()).find("DockToBottom=1"), std::string::npos);

    // And start it again, now that nothing is in the way.
    boxes.clear();
    EXPECT_EQ(s.Init(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_NE(s.OutputWindow(), nullptr);
    s.Quit();
}

TEST_F(Lifecycle, StopAfterTheUserClosedTheWindowStillSaves) {
    PluginSession s("escape", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND window = s.OutputWindow();
    ASSERT_NE(window, nullptr);
    s.Render(2);

    // SendMessage returns only after the window procedure has handled the key, so the window can
    // be checked at once without pumping messages.
    SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(window));
    WPARAM exitCode = 99;
    // Taking the message here empties the queue, so the check after Quit sees only what Quit
    // itself might post.
    ASSERT_TRUE(TakeQuitMessage(&exitCode));
    EXPECT_EQ(exitCode, 0u);

    // Closing the window writes no file; the options reach the disk only in Quit. As there was no
    // file at the start either, the values found below are the defaults.
    ASSERT_EQ(GetFileAttributesA(s.IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
    s.Quit();
    const std::string ini = ReadWholeFile(s.IniPath());
    EXPECT_NE(ini.find("[Pelm Plug-in 4]"), std::string::npos);
    EXPECT_NE(ini.find("DockToBottom=1"), std::string::npos);
    EXPECT_NE(ini.find("Osc_Mode=259"), std::string::npos);
    EXPECT_FALSE(ClassRegistered(s.module()));
    // The window was already gone: no second quit message.
    EXPECT_FALSE(TakeQuitMessage());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Lifecycle, StartsOverAfterStop) {
    PluginSession s("again", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND first = s.OutputWindow();
    ASSERT_NE(first, nullptr);
    // The rectangle must be read before Quit destroys the window.
    RECT firstRect{};
    GetWindowRect(first, &firstRect);
    s.Render(2);
    s.Quit();
    ASSERT_TRUE(TakeQuitMessage());

    // Options are read afresh: a hand edit between the runs comes through
    // to the file the second run writes.
    WritePrivateProfileStringA("Pelm Plug-in 4", "Osc_Mode", "2", s.IniPath().c_str());

    ASSERT_EQ(s.Init(), 0);
    HWND second = s.OutputWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsWindowVisible(second));
    RECT secondRect{};
    GetWindowRect(second, &secondRect);
    // The new window is placed as the first one was.
    EXPECT_TRUE(EqualRect(&firstRect, &secondRect))
        << secondRect.left << "," << secondRect.top << " " << secondRect.right - secondRect.left
        << "x" << secondRect.bottom - secondRect.top;
    EXPECT_TRUE(s.Render(2));
    EXPECT_TRUE(KillTimer(second, 0)) << "a new timer runs";
    s.Quit();
    // The fallback of -1 comes back when the key is missing and cannot equal 2, so a match proves
    // that the edited value is in the file.
    EXPECT_EQ(GetPrivateProfileIntA("Pelm Plug-in 4", "Osc_Mode", -1, s.IniPath().c_str()), 2u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Lifecycle, FullScreenModesWaitForTheFirstLayoutPass) {
    // 666 counts with the full-screen values here.
    for (const char* mode : {"666", "667", "672"}) {
        SCOPED_TRACE(mode);
        PluginSession s("fullscreen", host.hwnd());
        // The session supplies the path, and Init reads the file, so the write has to fall between
        // the two.
        WriteWholeFile(s.IniPath(), std::string("[Pelm Plug-in 4]\r\nDockToBottom=") + mode + "\r\n");
        ASSERT_EQ(s.Init(), 0);
        HWND window = s.OutputWindow();
        ASSERT_NE(window, nullptr);
        RECT r{};
        GetWindowRect(window, &r);
        // Init leaves the window visible but empty at the origin for these modes. No Render is
        // called before the rectangle is read, as a layout pass would give the window a size.
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 0);
        EXPECT_EQ(r.bottom, 0);
        EXPECT_TRUE(IsWindowVisible(window));
        s.Quit();
        // The mode must survive the run unchanged, even though no layout pass has acted on it.
        EXPECT_EQ(GetPrivateProfileIntA("Pelm Plug-in 4", "DockToBottom", -1, s.IniPath().c_str()),
                  static_cast<UINT>(std::stoi(mode)));
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Lifecycle, RenderAnswersZeroWhateverTheAudioHolds) {
    PluginSession s("render", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HostVisModule* m = s.vis();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int pattern = 0; pattern < 4; ++pattern) {
        SCOPED_TRACE(pattern);
        for (int ch = 0; ch < AUDIO_CHANNELS; ++ch) {
            for (int i = 0; i < SPECTRUM_LENGTH; ++i) {
                // The patterns are silence, all bits set, the top bit alone, and random bytes. The
                // same byte means different things in the two arrays: 0xFF is 255 in the spectrum
                // but -1 in the waveform, and 0x80 is 128 against -128, the lowest sample.
                const uint8_t byte = pattern == 0   ? 0
                                     : pattern == 1 ? 0xFF
                                     : pattern == 2 ? 0x80
                                                    : static_cast<uint8_t>(random());
                m->spectrum[ch][i] = byte;
                m->waveform[ch][i] = static_cast<int8_t>(byte);
            }
        }
        EXPECT_TRUE(s.Render(5));
    }
    s.Quit();
}

namespace {

// Everything after the first line of the about box.
const char* const AboutLines[] = {
    "You can configure Pelm by running it and right-",
    "clicking on its display.",
    "",
    "Features of Pelm:",
    " * 24-bit color rendering",
    " * 9 fully customizable visualization effects",
    "   that can be combined in a buttload of ways.",
    " * Blur and Blitter Feedback processing",
    " * Variable Fade-out",
    " * 7 ways to dock to Marlune, plus fullscreen mode",
    " * Preset saving and loading",
    "",
    "Limitations:",
    " * Uses DIBSections, so 24bpp or 32bpp displays are",
    "   fastest. WAY faster under NT than 95. Don't even",
    "   think about trying fullscreen mode under 95 (it is",
    "   sooooooooo slow).",
    " * Fullscreen mode-changing doesn't work on all systems",
};

// A failed ASSERT leaves only this helper, and the calling test goes on. In the first line the day
// has no padding: "Jul 4 2001" fits the pattern, while "Jul 04 2001" or a double space does not.
void ExpectAboutText(const std::string& text) {
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = SplitLines(text);
    // The table has 18 entries, so 19 lines are expected with the title line. This must stop the
    // helper on a mismatch, as the loop below indexes the table by line number.
    ASSERT_EQ(lines.size(), 1 + sizeof AboutLines / sizeof AboutLines[0]) << text;
    // Name, version and build date, joined by spaced hyphens.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex("Pelm - Version 4 - Built [A-Z][a-z][a-z] [1-9][0-9]? [0-9]{4}")))
        << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], AboutLines[i - 1]) << "line " << i;
}

}  // namespace

TEST_F(Lifecycle, AboutBoxBeforeStartChangesNothing) {
    PluginSession s("about", host.hwnd());
    ASSERT_TRUE(s.loaded());
    std::vector<char> before(sizeof(HostVisModule));
    // A byte copy taken before the call lets the later memcmp notice a change in any field of the
    // record.
    std::memcpy(before.data(), s.vis(), before.size());

    s.Config();

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Configuration");
    EXPECT_EQ(boxes.boxes()[0].owner, host.hwnd());
    ExpectAboutText(boxes.boxes()[0].text);

    EXPECT_EQ(std::memcmp(before.data(), s.vis(), before.size()), 0) << "module record untouched";
    EXPECT_EQ(s.OutputWindow(), nullptr);
    EXPECT_FALSE(ClassRegistered(s.module()));
    // No file may appear: showing the about box does not save options.
    EXPECT_EQ(GetFileAttributesA(s.IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(TakeQuitMessage());
}

TEST_F(Lifecycle, AboutBoxWhileRunningLeavesTheRunAlone) {
    PluginSession s("aboutrun", host.hwnd());
    ASSERT_EQ(s.Init(), 0);
    HWND window = s.OutputWindow();
    s.Config();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Configuration");
    ExpectAboutText(boxes.boxes()[0].text);
    EXPECT_TRUE(IsWindow(window));
    // Success shows that the layout timer was still running after the box closed. It also stops
    // the timer, so the Quit that follows runs without one.
    EXPECT_TRUE(KillTimer(window, 0));
    s.Quit();
}
