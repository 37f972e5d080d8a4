/*
 * Reads a dialog's Lua layout without the real window system. It runs the window library, defines
 * one Lua constructor per window type, and swaps the library's window maker for Lua that records
 * each window's table under its parent. Native closures answer GetString and loadfile from a
 * LayoutEnvironment, then the environment's answers, globals and "before" files are applied and
 * the dialog file is run. The recorded tree is read back into LayoutWindow values, the recorded
 * EnableWindow and ShowWindow calls are applied by name, and each window is placed in screen
 * pixels against an 800 by 600 screen, parents before children.
 */
#include "layoutreader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "screens/windowtypes.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"
#include "script/script.h"
#include "ui/windowlibrary.h"

namespace e2e {
namespace {

// The recording: the window maker and the stack of current windows are replaced by Lua that
// records each window's table under its parent, with the default style's values where the table
// has none (GetTag, as the native style look-up reads them). Window functions that act on made
// windows record what they were asked for the window's name; nested dialogs are not opened;
// files are found below the program folder (loadfile, a native function of the reader's). Any other
// capitalised global that is missing reads as a function that does nothing, so that a layout
// calling a native helper still records.
const char kRecording[] = R"lua(
gRecordRoot = { children = {} }
gRecordStack = { gRecordRoot }
gRecordedCalls = {}

function GenericCreate(t)
    local parent = gRecordStack[table.getn(gRecordStack)]
    local r = { typename = t.typename, name = GetTag(t, "name"), x = GetTag(t, "x"),
        y = GetTag(t, "y"), w = GetTag(t, "w"), h = GetTag(t, "h"), image = GetTag(t, "image"),
        label = GetTag(t, "label"), font = GetTag(t, "font"), flags = GetTag(t, "flags"),
        hflip = GetTag(t, "hflip"), vflip = GetTag(t, "vflip"), rotate = GetTag(t, "rotate"),
        children = {} }
    local graphics = GetTag(t, "graphics")
    if type(graphics) == "table" then
        r.graphics = {}
        for i = 1, table.getn(graphics) do
            r.graphics[i] = graphics[i]
        end
        r.type = GetTag(t, "type")
        if not r.image then
            r.image = graphics[1]
        end
    end
    -- A progress bar shows its background under the fill.
    if not r.image then
        r.image = GetTag(t, "Background")
    end
    table.insert(parent.children, r)
    table.insert(gRecordStack, r)
    gDialogWidth = tonumber(r.w) or 0
    gDialogHeight = tonumber(r.h) or 0
end

function PopWindow()
    if table.getn(gRecordStack) > 1 then
        table.remove(gRecordStack)
    end
end

local function Recorded(name)
    local calls = gRecordedCalls[name] or {}
    gRecordedCalls[name] = calls
    return calls
end
function EnableWindow(name, enabled)
    Recorded(name).enabled = enabled and true or false
end
function ShowWindow(name, shown)
    Recorded(name).shown = shown and true or false
end

function PostCreate() end
function SetWindowName() end
function DoFitToChildren() end
function DoModal() return nil end
function DisplayDialog() return nil end

function dofile(name)
    local chunk, problem = loadfile(name)
    if not chunk then
        error(problem)
    end
    return chunk()
end

setmetatable(_G, { __index = function(t, key)
    if type(key) == "string" and string.find(key, "^[A-Z]") then
        return function() end
    end
    return nil
end })
)lua";

// Runs the file named by gRecordFile through the native loadfile, so the path read is
// programFolder + "/assets/" + gRecordFile. A read or compile failure becomes a Lua error, which
// RunText reports.
const char kRecordFile[] = R"lua(
local chunk, problem = loadfile("assets/" .. gRecordFile)
if not chunk then
    error(problem)
end
chunk()
)lua";

// The window library's magic coordinates (windowlibrary.lua).
constexpr double kCenter = 80000;
constexpr double kMax = 160000;
constexpr double kRelativeLow = 40000;
constexpr double kCenterHigh = 106666;
// The screen that top-level windows are placed against in ReadLayout.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Compiles text under name and calls it with no arguments and no results. The stack height is
// restored in both outcomes, so the error message is popped after being copied, and error is
// written only on failure and only when it is non-null.
bool RunText(lua_State* L, const std::string& text, const char* name, std::string* error) {
    const int height = lua_gettop(L);
    int status = luaL_loadbuffer(L, text.data(), text.size(), name);
    if (status == 0) status = lua_pcall(L, 0, 0, 0);
    if (status != 0 && error != nullptr) {
        const char* message = lua_tostring(L, -1);
        *error = message != nullptr ? message : "a Lua error without a message";
    }
    lua_settop(L, height);
    return status == 0;
}

// loadfile(name): the file below the program folder compiled under its own name, or nil and the
// reason.
int LoadFileAnswer(lua_State* L) {
    // Upvalue 1 is the environment pointer that ReadLayout pushes as light userdata; the state is
    // local to ReadLayout, so the environment outlives every call. A non-string argument reads
    // programFolder + "/".
    const auto* environment =
        static_cast<const LayoutEnvironment*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* name = lua_tostring(L, 1);
    const std::string file = name != nullptr ? name : "";
    std::ifstream in(environment->programFolder + "/" + file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        lua_pushnil(L);
        lua_pushstring(L, ("cannot read " + file).c_str());
        return 2;
    }
    const std::string chunk = text.str();
    // On a compile failure luaL_loadbuffer leaves the message on top; pushing nil and inserting it
    // below the message gives the usual nil, message pair.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), file.c_str()) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// GetString(label): the label through environment.text when that is set, else the label itself; a
// non-string argument gives an empty text.
int GetStringAnswer(lua_State* L) {
    const auto* environment =
        static_cast<const LayoutEnvironment*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* label = lua_tostring(L, 1);
    std::string text = label != nullptr ? label : "";
    if (environment->text) text = environment->text(text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Pops the value on top into the global name: the name is pushed and moved under the value, and
// lua_settable then consumes both.
void SetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// The field of the table on top, pushed.
void PushField(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    // Leaves the table at -2 and the field at -1; each caller pops the field again, so the stack
    // is left as it was.
    lua_gettable(L, -2);
}

std::string StringField(lua_State* L, const char* key) {
    PushField(L, key);
    // Only a real string is taken; a number is not converted, so name = 5 reads as "".
    std::string value = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

// Absent or non-numeric gives no value, which lets Place tell a missing size from a size of 0.
std::optional<double> NumberField(lua_State* L, const char* key) {
    PushField(L, key);
    std::optional<double> value;
    if (lua_type(L, -1) == LUA_TNUMBER) value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// A switch as the window styles read it: true, or a number other than 0.
bool BoolField(lua_State* L, const char* key) {
    PushField(L, key);
    // E.g. hflip = 1 is true and hflip = 0 false; a string such as "yes" counts as false.
    const bool value = lua_type(L, -1) == LUA_TBOOLEAN  ? lua_toboolean(L, -1) != 0
                       : lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) != 0
                                                        : false;
    lua_pop(L, 1);
    return value;
}

// A font table is read as { face, size, { r, g, b, a } }. A size or colour part that is not a
// number reads as 0, and a non-table font leaves font untouched. Each push is popped, so the
// window table is back on top at the end.
void ReadFont(lua_State* L, LayoutFont* font) {
    PushField(L, "font");
    if (lua_type(L, -1) == LUA_TTABLE) {
        font->present = true;
        lua_rawgeti(L, -1, 1);
        if (lua_type(L, -1) == LUA_TSTRING) font->face = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_rawgeti(L, -1, 2);
        font->size = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        lua_rawgeti(L, -1, 3);
        if (lua_type(L, -1) == LUA_TTABLE) {
            for (int i = 0; i < 4; ++i) {
                lua_rawgeti(L, -1, i + 1);
                font->rgba[i] = static_cast<float>(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// The recorded "graphics" of the table on top, an empty entry kept empty.
void ReadGraphics(lua_State* L, std::vector<std::string>* out) {
    PushField(L, "graphics");
    if (lua_type(L, -1) == LUA_TTABLE) {
        // lua_getn gives the array length; a non-string entry keeps its slot as "", so indices
        // still line up with the Lua list.
        const int count = lua_getn(L, -1);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            out->push_back(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "");
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// The recorded children of the table on top.
void ReadChildren(lua_State* L, int depth, std::vector<LayoutWindow>* out) {
    // Turns each entry of children into a LayoutWindow and recurses into its own children. Each
    // child table is pushed and popped around its reads, so the field reads always see it on top.
    // Below a depth of 64 the children are not read and stay empty.
    PushField(L, "children");
    if (lua_type(L, -1) == LUA_TTABLE && depth < 64) {
        const int count = lua_getn(L, -1);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            LayoutWindow window;
            window.typeName = StringField(L, "typename");
            window.name = StringField(L, "name");
            window.x = NumberField(L, "x");
            window.y = NumberField(L, "y");
            window.w = NumberField(L, "w");
            window.h = NumberField(L, "h");
            window.image = StringField(L, "image");
            window.label = StringField(L, "label");
            ReadGraphics(L, &window.graphics);
            // The recorded button type and flags read as 0 when absent.
            window.buttonType = static_cast<int>(NumberField(L, "type").value_or(0));
            window.flags = static_cast<int>(NumberField(L, "flags").value_or(0));
            window.hflip = BoolField(L, "hflip");
            window.vflip = BoolField(L, "vflip");
            window.rotated = BoolField(L, "rotate");
            ReadFont(L, &window.font);
            ReadChildren(L, depth + 1, &window.children);
            out->push_back(std::move(window));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// A position against the parent's extent (the library's magic positions resolved).
double ResolvePosition(double p, double size, double extent) {
    // Worked with extent 800 and size 200: p = 80000 gives 300 (centred), 80010 gives 310, 159950
    // gives 750 (from the far edge) and -50 gives 750. Values from 0 up to 40000 are taken as they
    // are, and exactly 106666 still counts as centred.
    if (p > kCenterHigh) return p + extent - kMax;
    if (p > kRelativeLow) return extent / 2 - size / 2 + (p - kCenter);
    if (p < 0) return p + extent;
    return p;
}

// The size the window would take from its picture or, failing that, from its children.
double NaturalSize(const LayoutWindow& window, const LayoutEnvironment& environment,
                   bool vertical) {
    // The picture's size is used only when the environment has imageSize and it succeeds.
    // Otherwise the size is the farthest edge among children at plain positions from 0 to
    // kRelativeLow. Children placed from the far edge or the centre are skipped, since their place
    // depends on this size.
    int width = 0;
    int height = 0;
    if (!window.image.empty() && environment.imageSize &&
        environment.imageSize(window.image, &width, &height))
        return vertical ? height : width;
    double far = 0;
    for (const LayoutWindow& child : window.children) {
        const std::optional<double>& place = vertical ? child.y : child.x;
        const std::optional<double>& side = vertical ? child.h : child.w;
        const double at = place.value_or(0);
        if (at < 0 || at > kRelativeLow) continue;
        far = std::max(far, at + side.value_or(NaturalSize(child, environment, vertical)));
    }
    return far;
}

void Place(LayoutWindow* window, const Rect& parent, const LayoutEnvironment& environment) {
    auto axis = [&](const std::optional<double>& place, const std::optional<double>& side,
                    int origin, int extent, bool vertical, int* from, int* to) {
        // A missing size or one of 0 takes the natural size.
        double size =
            side.has_value() && *side != 0 ? *side : NaturalSize(*window, environment, vertical);
        double p = place.value_or(0);
        // A size above kCenter is itself measured from the far edge. E.g. extent 800, p = 10 and
        // size 159990 give size 159990 + 800 - 10 - 160000 = 780, so the window ends 10 pixels
        // before the right edge.
        if (size > kCenter) {
            p = ResolvePosition(p, 0, extent);
            size = size + extent - p - kMax;
        } else {
            p = ResolvePosition(p, size, extent);
        }
        *from = origin + static_cast<int>(std::lround(p));
        *to = *from + static_cast<int>(std::lround(size));
    };
    axis(window->x, window->w, parent.left, parent.Width(), false, &window->screen.left,
         &window->screen.right);
    axis(window->y, window->h, parent.top, parent.Height(), true, &window->screen.top,
         &window->screen.bottom);
    // Children are placed against this window's screen rectangle, which is why it is filled first.
    for (LayoutWindow& child : window->children)
        Place(&child, window->screen, environment);
}

// Depth-first and parent first, so a name used twice resolves to the first window in tree order.
template <typename Window>
Window* FindIn(std::vector<Window>& windows, const std::string& name) {
    for (Window& window : windows) {
        if (window.name == name) return &window;
        if (Window* found = FindIn(window.children, name)) return found;
    }
    return nullptr;
}

// The recorded EnableWindow and ShowWindow calls given to the windows they name.
void ApplyRecordedCalls(lua_State* L, Layout* layout) {
    lua_pushstring(L, "gRecordedCalls");
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The key is read with lua_tostring only after being checked as a string, since
            // converting a number key in place would break lua_next.
            LayoutWindow* window = lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE
                                       ? layout->Find(lua_tostring(L, -2))
                                       : nullptr;
            if (window != nullptr) {
                PushField(L, "enabled");
                if (lua_type(L, -1) == LUA_TBOOLEAN) window->enabled = lua_toboolean(L, -1);
                lua_pop(L, 1);
                PushField(L, "shown");
                if (lua_type(L, -1) == LUA_TBOOLEAN) window->shown = lua_toboolean(L, -1);
                lua_pop(L, 1);
            }
            // Pops the value and keeps the key for the next lua_next.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// Calls visit on each window before its children. parents runs from the outermost ancestor to the
// direct parent, and the push and pop around the recursion keep it matched to the window.
void VisitIn(const std::vector<LayoutWindow>& windows, std::vector<const LayoutWindow*>& parents,
             const std::function<void(const LayoutWindow&,
                                      const std::vector<const LayoutWindow*>&)>& visit) {
    for (const LayoutWindow& window : windows) {
        visit(window, parents);
        parents.push_back(&window);
        VisitIn(window.children, parents, visit);
        parents.pop_back();
    }
}

}  // namespace

// The six built-in names first, then each game window type not already in the list, in the order
// given, so no name repeats.
std::vector<std::string> LayoutTypeNames() {
    std::vector<std::string> names = {"Slider", "Bitmap", "Button", "Text", "TextEdit", "Window"};
    for (const GWindowType& type : GameWindowTypes()) {
        if (std::find(names.begin(), names.end(), type.name) == names.end())
            names.push_back(type.name);
    }
    return names;
}

// The const form reuses the non-const search; nothing is changed through the result.
const LayoutWindow* Layout::Find(const std::string& name) const {
    return const_cast<Layout*>(this)->Find(name);
}

LayoutWindow* Layout::Find(const std::string& name) {
    return FindIn(mWindows, name);
}

void Layout::Visit(
    const std::function<void(const LayoutWindow&, const std::vector<const LayoutWindow*>&)>& visit)
    const {
    std::vector<const LayoutWindow*> parents;
    VisitIn(mWindows, parents, visit);
}

// The order matters. The recording runs after the library and the type constructors, so its
// GenericCreate and PopWindow replace the library's ones of the same names. GetString and loadfile
// are bound after it, replacing the standard loadfile, which the recording's dofile calls only
// when files run.
bool ReadLayout(const LayoutEnvironment& environment, const std::string& dialogFile, Layout* out,
                std::string* error) {
    TScript script;
    lua_State* L = script.GetState();
    const std::string_view library = GetWindowLibrary();
    if (!RunText(L, std::string(library), "gScreenInit", error)) return false;
    std::string types;
    for (const std::string& name : LayoutTypeNames()) {
        // Each type becomes a Lua function taking the window table, tagging it with its type name
        // and returning a closure that calls DoWindow on it.
        types += "function " + name + "(t) Creating('" + name + "', t); t.typename = '" + name +
                 "'; return function() DoWindow(t) end end\n";
    }
    if (!RunText(L, types, "types", error)) return false;
    lua_pushstring(L, dialogFile.c_str());
    SetGlobal(L, "gRecordFile");
    if (!RunText(L, kRecording, "recording", error)) return false;
    lua_pushlightuserdata(L, const_cast<LayoutEnvironment*>(&environment));
    lua_pushcclosure(L, &GetStringAnswer, 1);
    SetGlobal(L, "GetString");
    lua_pushlightuserdata(L, const_cast<LayoutEnvironment*>(&environment));
    lua_pushcclosure(L, &LoadFileAnswer, 1);
    SetGlobal(L, "loadfile");
    // Each answer becomes a global function returning its value as a constant.
    for (const auto& [name, value] : environment.answers) {
        const std::string text = name + " = function() return " + std::to_string(value) + " end";
        if (!RunText(L, text, "answers", error)) return false;
    }
    for (const auto& [name, value] : environment.globals) {
        lua_pushlstring(L, value.data(), value.size());
        SetGlobal(L, name.c_str());
    }
    // The "before" files run in order into the same record root, so their windows come ahead of
    // the dialog's own in the tree.
    for (const std::string& file : environment.before) {
        lua_pushstring(L, file.c_str());
        SetGlobal(L, "gRecordFile");
        if (!RunText(L, kRecordFile, file.c_str(), error)) return false;
    }
    lua_pushstring(L, dialogFile.c_str());
    SetGlobal(L, "gRecordFile");
    if (!RunText(L, kRecordFile, dialogFile.c_str(), error)) return false;

    Layout layout;
    lua_pushstring(L, "gRecordRoot");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // The record root is only a holder; its children become the layout's top-level windows.
    ReadChildren(L, 0, &layout.mWindows);
    lua_pop(L, 1);
    ApplyRecordedCalls(L, &layout);
    // A dialog that recorded no window counts as a failure, and out is left unchanged.
    if (layout.mWindows.empty()) {
        if (error != nullptr) *error = dialogFile + " made no window";
        return false;
    }
    const Rect screen{0, 0, kScreenWidth, kScreenHeight};
    for (LayoutWindow& window : layout.mWindows)
        Place(&window, screen, environment);
    *out = std::move(layout);
    return true;
}

}  // namespace e2e
