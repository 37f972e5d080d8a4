// A window description table from the input (tests/ui/windowtablecode.h: every key the window
// classes read, values of every Lua type, children, default styles, deep "parent" chains and
// cycles) made into windows through GenericCreate under a modal, then a few input events and a
// frame drawn into a recording sink. A fresh window manager and script for each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzzwindows.h"
#include "platform/platformevent.h"
#include "script/lua/lua.h"
#include "ui/luamessage.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "windowtablecode.h"

namespace {

using namespace windowtable;

// Deeper tables are not opened; more events are not kept.
constexpr size_t kMaxDepth = 48;
// Events past the 32nd are still decoded, so they use up their four bytes, but they are dropped.
constexpr size_t kMaxEvents = 32;
// What a light userdata value points at.
int gLightTarget = 0;

// What the library's DoWindow and MakeDialog do for the factory, without their bounds: children
// to a depth of 16, 64 of each.
const char kBuild[] =
    "function Build(t, depth)\n"
    "  GenericCreate(t)\n"
    "  if depth < 16 then\n"
    "    local n = table.getn(t) if n > 64 then n = 64 end\n"
    "    for i = 1, n do local c = rawget(t, i) if type(c) == 'table' then Build(c, depth + 1) "
    "end end\n"
    "  end\n"
    "  PostCreate(t, 'fuzz')\n"
    "  PopWindow()\n"
    "end\n"
    "function Value() return 1 end\n"
    "function Failing() error('failing') end\n"
    "Trap = setmetatable({}, { __index = function() error('trap') end })\n";

// Reads the input forward. Past the end every byte is 0, so a cut-off operand decodes as 0 instead
// of failing.
class TReader {
public:
    TReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool AtEnd() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // Up to count bytes, fewer at the end.
    std::vector<uint8_t> Bytes(size_t count) {
        std::vector<uint8_t> bytes;
        // Fewer bytes come back when the input runs out, so callers that need a fixed width pad
        // the result themselves.
        while (bytes.size() < count && mAt < mSize)
            bytes.push_back(mData[mAt++]);
        return bytes;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Pushes the global of that name through the globals table. The names used here are defined by
// kBuild, which runs before decoding.
void PushGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
}

// One kind byte, taken modulo kKindCount, picks the value, and the bytes after it are its
// operands. Every case leaves exactly one value on the stack, and a kind not named below pushes
// Trap, whose index metamethod raises an error.
void PushValue(lua_State* L, TReader& in) {
    switch (in.Byte() % kKindCount) {
        case kNil:
            lua_pushnil(L);
            break;
        case kFalse:
            lua_pushboolean(L, 0);
            break;
        case kTrue:
            lua_pushboolean(L, 1);
            break;
        case kSmall:
            // The byte is read as signed, so 0xFF gives -1 and the range is -128 to 127.
            lua_pushnumber(L, static_cast<int8_t>(in.Byte()));
            break;
        case kDouble: {
            std::vector<uint8_t> bytes = in.Bytes(8);
            // When fewer than 8 bytes remain, the missing ones are zero, so the memcpy always has
            // 8 bytes to read.
            bytes.resize(8);
            double value;
            std::memcpy(&value, bytes.data(), 8);
            lua_pushnumber(L, value);
            break;
        }
        case kMagicNumber:
            lua_pushnumber(L, kMagic[in.Byte() % kMagicCount]);
            break;
        case kString: {
            // A length byte (0 to 255) is followed by up to that many bytes.
            std::vector<uint8_t> bytes = in.Bytes(in.Byte());
            lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
            break;
        }
        case kWide: {
            // The count byte gives UTF-16 units, so twice as many bytes are read. An odd byte left
            // at the end is dropped by the halving below.
            std::vector<uint8_t> bytes = in.Bytes(2 * size_t{in.Byte()});
            std::vector<char16_t> units(bytes.size() / 2);
            for (size_t i = 0; i < units.size(); ++i)
                units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
            lua_pushlwstring(L, units.data(), units.size());
            break;
        }
        case kColour: {
            lua_newtable(L);
            // Zero to four components, each byte scaled into 0..1 (255 gives 1.0), stored at
            // indexes 1 to n.
            std::vector<uint8_t> parts = in.Bytes(in.Byte() % 5);
            for (size_t i = 0; i < parts.size(); ++i) {
                lua_pushnumber(L, parts[i] / 255.0);
                lua_rawseti(L, -2, static_cast<int>(i) + 1);
            }
            break;
        }
        case kEmptyTable:
            lua_newtable(L);
            break;
        case kFunction:
            PushGlobal(L, "Value");
            break;
        case kFailingFunction:
            PushGlobal(L, "Failing");
            break;
        case kMessage:
            PushLuaMessage(L, new TMessage(TMessage::kGeneric, "fuzz"));
            break;
        case kThread:
            lua_newthread(L);
            break;
        case kLight:
            // Every light userdata value points at the same int.
            lua_pushlightuserdata(L, &gLightTarget);
            break;
        default:
            PushGlobal(L, "Trap");
            break;
    }
}

// Decodes the tables and the events. The open tables sit on the stack, the root at index 1 and
// the open table on top.
void Decode(lua_State* L, TReader& in, std::vector<TPlatformEvent>& events) {
    // The root table gets a typename from the first byte before any operation is read.
    lua_settop(L, 0);
    lua_newtable(L);
    lua_pushstring(L, "typename");
    lua_pushstring(L, kTypeNames[in.Byte() % kTypeCount]);
    lua_rawset(L, 1);
    while (!in.AtEnd()) {
        int open = lua_gettop(L);
        // Maps a byte to the index of any table now open: with 3 open, byte 7 gives 1 + 7 % 3 = 2.
        auto slot = [open](uint8_t byte) { return 1 + byte % open; };
        switch (in.Byte() % kOpCount) {
            case kSet:
                lua_pushstring(L, kKeys[in.Byte() % kKeyCount]);
                PushValue(L, in);
                lua_rawset(L, open);
                break;
            case kOpenChild: {
                const char* type = kTypeNames[in.Byte() % kTypeCount];
                // The type byte is read before the depth check, so a refused open still uses its
                // operand.
                if (static_cast<size_t>(open) >= kMaxDepth) break;
                lua_newtable(L);
                lua_pushstring(L, "typename");
                lua_pushstring(L, type);
                // After the key and value are pushed, the new table sits at -3. A copy of it is
                // appended to the open table's array part, and the original stays on top as the
                // new open table.
                lua_rawset(L, -3);
                lua_pushvalue(L, -1);
                lua_rawseti(L, open, lua_getn(L, open) + 1);
                break;
            }
            case kOpenParent:
                if (static_cast<size_t>(open) >= kMaxDepth) break;
                // The new table becomes the open table's "parent" and then the open table itself,
                // so repeating this builds deep parent chains.
                lua_newtable(L);
                lua_pushstring(L, "parent");
                lua_pushvalue(L, -2);
                lua_rawset(L, open);
                break;
            case kClose:
                // The root at index 1 is never popped.
                if (open > 1) lua_pop(L, 1);
                break;
            case kLinkParent:
                lua_pushstring(L, "parent");
                // The target may be the open table itself or one of its ancestors, which makes
                // cycles.
                lua_pushvalue(L, slot(in.Byte()));
                lua_rawset(L, open);
                break;
            case kLinkKey: {
                const char* key = kKeys[in.Byte() % kKeyCount];
                lua_pushstring(L, key);
                lua_pushvalue(L, slot(in.Byte()));
                lua_rawset(L, open);
                break;
            }
            case kDefaultStyle:
                // Sets the global default style to one of the open tables.
                lua_pushstring(L, "gCurrentDefaultStyle");
                lua_pushvalue(L, slot(in.Byte()));
                lua_rawset(L, LUA_GLOBALSINDEX);
                break;
            default: {
                TPlatformEvent event;
                event.type = kEventTypes[in.Byte() % kEventTypeCount];
                // Coordinates are scaled by 3, reaching 0 to 765, so they cover the 640 x 480
                // screen and beyond.
                event.x = 3 * in.Byte();
                event.y = 3 * in.Byte();
                event.value = in.Byte();
                if (events.size() < kMaxEvents) events.push_back(event);
                break;
            }
        }
    }
    // Drops every open table above the root, leaving the root alone for Build.
    lua_settop(L, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uifuzz::FreshSink();
    {
        // The manager lives only in this block, so it is destroyed before the next input.
        TWindowManager manager;
        uifuzz::SetUpManager(manager, "fuzz");
        manager.RegisterWindowType("Modal", TModalWindow::TypeId());

        TWindowScript* script = manager.GetScript();
        lua_State* L = script->GetState();
        // Must run before Decode, because PushValue looks up Value, Failing and Trap as globals.
        uifuzz::RunFixedText(L, kBuild);
        TReader in(data, size);
        std::vector<TPlatformEvent> events;
        Decode(L, in, events);
        PushGlobal(L, "Build");
        // Moves Build below the root, so the call is Build(root, 0).
        lua_insert(L, 1);
        lua_pushnumber(L, 0);
        // There is no error handler. An error from GenericCreate, Failing or Trap ends the build
        // and leaves its message on the stack, which the next line clears.
        lua_pcall(L, 2, 0, 0);
        lua_settop(L, 0);

        // Events are replayed after the windows exist, in input order.
        for (const TPlatformEvent& event : events)
            manager.HandleEvent(event);
        uifuzz::DrawFrame(manager);
    }
    return 0;
}
