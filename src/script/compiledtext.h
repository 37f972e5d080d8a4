// A Lua text compiled once into its binary chunk (the bytes lua_dump writes), for text that runs
// many times: loading the chunk skips the parse. Any thread; each call uses a state of its own.
#pragma once

#include <string>
#include <string_view>

// The chunk of the text under the chunk name; empty when the text does not compile.
std::string CompileText(std::string_view text, const char* chunkName);
