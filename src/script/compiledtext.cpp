#include "script/compiledtext.h"

#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"

namespace {

int AppendChunk(lua_State*, const void* bytes, size_t size, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size);
    return 1;
}

}  // namespace

std::string CompileText(std::string_view text, const char* chunkName) {
    // The chunk does not depend on the state it is compiled in, so a state of its own serves.
    std::string chunk;
    lua_State* L = lua_open();
    if (L == nullptr) return chunk;
    if (luaL_loadbuffer(L, text.data(), text.size(), chunkName) != 0 ||
        !lua_dump(L, AppendChunk, &chunk)) {
        chunk.clear();
    }
    lua_close(L);
    return chunk;
}
