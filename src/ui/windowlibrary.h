// The window system's Lua library: the chunk every window script runs once in its state, under
// the chunk name "gScreenInit", when it is made. It is our own Lua source, windowlibrary.lua
// beside this file, which the build carries into this library as constant bytes (a source it
// generates in the build folder). It defines the constants dialog scripts use, the declarative
// dialog tables (a window type called on a table) and the modal loop (DoModal and its waits).
#pragma once

#include <string_view>

// The library's Lua source.
std::string_view GetWindowLibrary();

// The library compiled once per process, as the binary chunk lua_dump writes: every window script
// loads these bytes instead of parsing the source again, since a screen's script is made each
// time it opens. The source itself when it cannot be compiled or dumped (its load then reports
// why). Main thread only, as the window scripts are.
std::string_view GetWindowLibraryChunk();
