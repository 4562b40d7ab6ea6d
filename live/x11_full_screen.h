// Full screen on an X display with no window manager (a bare X session, a
// kiosk, Xvfb): nobody answers SDL's full-screen request there, so the
// window is moved over the whole display by hand.
#pragma once
#include <SDL.h>

// True when the window is on X and no window manager runs there.
bool X11WithoutWindowManager(SDL_Window* window);

// Puts the X window over the display's bounds (full) or back at the given
// rectangle.
void X11PlaceWindow(SDL_Window* window, const SDL_Rect& where);
