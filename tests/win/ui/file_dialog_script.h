// Answers the preset file dialogs while a test action runs: each step types
// a file name and presses OK; when the steps run out the dialog is
// cancelled, so no test can hang in it.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct FileDialogScript {
    std::vector<std::string> steps;  // a folder name only moves the dialog there
    // What each dialog showed when it opened.
    std::vector<std::string> captions, offeredNames, folders;
    std::vector<HWND> owners;
    int overwriteQuestions = 0;  // each answered Yes
    // Internal: the dialog being worked and how far.
    HWND dialog = nullptr;
    size_t step = 0;
    bool looked = false;
};

// Runs action with every file dialog this thread opens meanwhile worked
// through script.
void AnswerFileDialogs(FileDialogScript& script, const std::function<void()>& action);
