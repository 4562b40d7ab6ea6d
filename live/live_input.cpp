/*
 * Turns SDL events into commands and carries them out on the session and window. Key presses are
 * first mapped to a command, while a double click issues one directly, so both take the same path.
 * Quit and help only set flags in the session for other code to act on.
 */
#include "live_input.h"

#include "look_keys.h"
#include "render/post_process.h"

LiveCommand CommandForKey(SDL_Keycode key, Uint16 modifiers) {
    // SDL's digit keycodes are consecutive, so 3 gives COMMAND_LAYER_1 + 2; the layer commands
    // must stay consecutive too.
    if (key >= SDLK_1 && key <= SDLK_8) return LiveCommand(COMMAND_LAYER_1 + (key - SDLK_1));
    switch (key) {
    case SDLK_f: return COMMAND_FULL_SCREEN;
    case SDLK_SPACE: return COMMAND_NEXT_PRESET;
    case SDLK_BACKSPACE: return COMMAND_PREVIOUS_PRESET;
    case SDLK_t: return COMMAND_TIME;
    case SDLK_b: return COMMAND_PROCESSING;
    case SDLK_LEFTBRACKET: return COMMAND_FADE_DOWN;
    case SDLK_RIGHTBRACKET: return COMMAND_FADE_UP;
    case SDLK_s: return COMMAND_SAVE;
    case SDLK_h:
    case SDLK_QUESTION: return COMMAND_HELP;
    // ? is shifted / on most layouts.
    case SDLK_SLASH: return (modifiers & KMOD_SHIFT) ? COMMAND_HELP : COMMAND_NONE;
    case SDLK_ESCAPE:
    case SDLK_q: return COMMAND_QUIT;
    default: return COMMAND_NONE;
    }
}

void RunCommand(LiveSession& s, LiveWindow& w, LiveCommand command) {
    VisSettings& settings = s.renderer.settings;
    if (command >= COMMAND_LAYER_1 && command < COMMAND_LAYER_1 + LAYER_KEY_COUNT) {
        // Layers count from 1 here: COMMAND_LAYER_1 + 2 toggles layer 3.
        ToggleLayer(settings, command - COMMAND_LAYER_1 + 1);
        return;
    }
    switch (command) {
    case COMMAND_FULL_SCREEN: ToggleLiveFullScreen(w); break;
    case COMMAND_NEXT_PRESET: StepPreset(s, +1); break;
    case COMMAND_PREVIOUS_PRESET: StepPreset(s, -1); break;
    case COMMAND_TIME: ToggleTimeDisplay(settings); break;
    case COMMAND_PROCESSING: CycleProcessing(settings); break;
    case COMMAND_FADE_DOWN:
    case COMMAND_FADE_UP:
        // The fade table is built from the settings, so it is rebuilt when the step reports true;
        // otherwise the table stays as it is.
        if (StepFade(settings, command == COMMAND_FADE_UP ? +1 : -1))
            BuildFadeTable(s.renderer.state, settings);
        break;
    case COMMAND_SAVE: SaveLook(s); break;
    case COMMAND_HELP: s.help = !s.help; break;
    case COMMAND_QUIT: s.quit = true; break;
    default: break;
    }
}

void HandleLiveEvent(LiveSession& s, LiveWindow& w, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: s.quit = true; break;
    case SDL_KEYDOWN:
        // Auto-repeat is dropped, or a held key would flip a toggle back and forth.
        if (!e.key.repeat) RunCommand(s, w, CommandForKey(e.key.keysym.sym, e.key.keysym.mod));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Exactly 2, so a third quick click does not switch full screen back.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.clicks == 2)
            RunCommand(s, w, COMMAND_FULL_SCREEN);
        break;
    default: break;
    }
}
