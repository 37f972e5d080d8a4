/*
 * Tells whether OpenGL in a window is surely drawn in software, from LIBGL_ALWAYS_SOFTWARE or, on
 * X11, from a server offering neither DRI3 nor DRI2; false means only "not known".
 */
#include "port/window/sdl/sdlsoftgl.h"

#include <cstdlib>
#include <cstring>

// Kept apart: the X11 headers define names (Window, None, Bool) the window model uses too.
#include <SDL2/SDL_syswm.h>

namespace port::sdl {

bool OpenGLKnownToBeSoftware(SDL_Window* window) {
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Any non-empty value other than "0" counts as set; an empty value or "0" falls through to the
    // server check.
    if (forced != nullptr && forced[0] != '\0' && std::strcmp(forced, "0") != 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A null window, a failed query or a subsystem other than X11 gives false.
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    Display* display = info.info.x11.display;
    return XQueryExtension(display, "DRI3", &opcode, &event, &error) == False &&
           XQueryExtension(display, "DRI2", &opcode, &event, &error) == False;
#else
    (void)window;
    return false;
#endif
}

}  // namespace port::sdl
