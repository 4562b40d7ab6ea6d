/*
 * Works file dialogs from inside the modal loop of the action that opened them. AnswerFileDialogs
 * publishes the script, BoxCatcher hands dialogs to HandleDialog, and that answers overwrite
 * questions at once but starts a timer for a file dialog. WorkDialog then records what the dialog
 * shows and feeds it the steps.
 */
#include "file_dialog_script.h"

#include <commdlg.h>

#include "win_test_support.h"

namespace {

// The file-name box of the open and save dialogs.
enum { FILE_NAME_BOX = 0x47C };

// A global, because a timer callback takes no user data; null outside AnswerFileDialogs.
FileDialogScript* script = nullptr;

std::string DialogText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A timer looks at each dialog once it has settled, then works through
// the steps, one per tick.
void CALLBACK WorkDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!script || !script->dialog || !IsWindow(script->dialog)) {
        KillTimer(nullptr, timer);
        return;
    }
    HWND dialog = script->dialog;
    // Returning here uses up no step, so the next one waits until the question is gone.
    if (!IsWindowEnabled(dialog)) return;  // a question of its own is up
    if (!script->looked) {
        script->looked = true;
        char folder[1024] = {};
        SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        script->folders.push_back(folder);
        script->offeredNames.push_back(DialogText(dialog, FILE_NAME_BOX));
    }
    if (script->step < script->steps.size()) {
        SetDlgItemTextA(dialog, FILE_NAME_BOX, script->steps[script->step++].c_str());
        // Posted rather than sent, so this callback returns before the dialog acts on it.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    } else {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

bool HandleDialog(HWND dialog) {
    if (!script) return false;
    if (GetDlgItem(dialog, IDYES)) {
        ++script->overwriteQuestions;
        PostMessageA(dialog, WM_COMMAND, IDYES, 0);
        return true;
    }
    if (!GetDlgItem(dialog, FILE_NAME_BOX)) return false;
    // Going on would record the dialog twice and start a second timer on it.
    if (dialog == script->dialog) return true;  // activated again
    char caption[256] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    script->captions.push_back(caption);
    script->owners.push_back(GetWindow(dialog, GW_OWNER));
    script->dialog = dialog;
    script->looked = false;
    SetTimer(nullptr, 0, 150, WorkDialog);
    return true;
}

}  // namespace

void AnswerFileDialogs(FileDialogScript& s, const std::function<void()>& action) {
    script = &s;
    {
        BoxCatcher catcher(HandleDialog);
        action();
    }
    script = nullptr;
}
