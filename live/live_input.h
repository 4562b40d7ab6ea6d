// pelm-live's keys and mouse.
#pragma once
#include <SDL.h>

#include "live_session.h"
#include "live_window.h"

enum LiveCommand {
    COMMAND_NONE,
    COMMAND_FULL_SCREEN,
    COMMAND_NEXT_PRESET,
    COMMAND_PREVIOUS_PRESET,
    COMMAND_LAYER_1,  // up to COMMAND_LAYER_1 + 7
    COMMAND_TIME = COMMAND_LAYER_1 + 8,
    COMMAND_PROCESSING,
    COMMAND_FADE_DOWN,
    COMMAND_FADE_UP,
    COMMAND_SAVE,
    COMMAND_HELP,
    COMMAND_QUIT,
};

LiveCommand CommandForKey(SDL_Keycode key, Uint16 modifiers);

// Carries out a command on the session (and the window, for full screen).
void RunCommand(LiveSession& s, LiveWindow& w, LiveCommand command);

// Handles one SDL event: keys, double clicks, closing the window.
void HandleLiveEvent(LiveSession& s, LiveWindow& w, const SDL_Event& event);
