/*
 * Tells whether an X display lacks a window manager and, for that case, places and focuses a
 * window with direct Xlib calls. Both public functions get their handles from X11Handles; on other
 * video systems the first answers false and the second does nothing.
 */
#include "x11_full_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool X11Handles(SDL_Window* window, Display*& display, Window& x11Window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    x11Window = info.info.x11.window;
    return display != nullptr;
}

}  // namespace

bool X11WithoutWindowManager(SDL_Window* window) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Handles(window, display, x11Window)) return false;
    // A window manager that follows the desktop conventions names a window
    // of its own on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The lookup does not create the atom: None means no client has used the name on this server.
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = rc == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !found;
}

void X11PlaceWindow(SDL_Window* window, const SDL_Rect& where) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Handles(window, display, x11Window)) return;
    XMoveResizeWindow(display, x11Window, where.x, where.y, unsigned(where.w), unsigned(where.h));
    XRaiseWindow(display, x11Window);
    XSetInputFocus(display, x11Window, RevertToParent, CurrentTime);
    // Xlib queues requests; the flush sends them now instead of at some later call.
    XFlush(display);
}
