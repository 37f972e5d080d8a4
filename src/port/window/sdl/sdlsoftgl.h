// Whether OpenGL in a window would be drawn by the processor, told without making an OpenGL
// context: making one loads the driver and compiles its shaders, which costs a start tens of
// milliseconds under an X server without a graphics card, only to find a software rasterizer.
// An X server that offers neither DRI3 nor DRI2 gives its clients no direct rendering, so OpenGL
// there is Mesa's software one (as under Xvfb); so is OpenGL with LIBGL_ALWAYS_SOFTWARE set. Any
// other answer is "not known", and the renderer is then made and asked (sdlbackend.cpp).
//
// The thread that runs the windows calls it.
#pragma once

#include <SDL2/SDL_video.h>

namespace port::sdl {

bool OpenGLKnownToBeSoftware(SDL_Window* window);

}  // namespace port::sdl
