// A cross-sell dialog built from Lua with every window the cross-sell window looks for, shared by
// the cross-sell tests and the fuzz target fuzz_xsell. BuildXSellDialog(left, top, font, image)
// makes, under the current window, the cross-sell window "xsell" (400 x 300 at left, top) and in
// it, by window coordinates:
//   "descrip1" to "descrip8"        texts at (10, 5 + 30 (n - 1)), 300 x 24, labelled "#old n"
//   (shown literally) "xsellbutton1" to "xsellbutton8" buttons of the image, 40 x 20, centred on
//                                    (370, 15 + 30 (n - 1)); each one's command calls
//                                    LaunchGameLink(n)
//   "centertext1", "centertext2"     texts at (10, 245) and (200, 245), 180 x 20
//   "sitelogo"                       a window of 30 x 10 centred on (50, 285)
//   "brisvellogo"                    a window of 31 x 11 centred on (150, 285)
//   "gamesite"                       a window of 61 x 21 centred on (300, 285)
// The texts use the font table given. It needs only GenericCreate, PostCreate and PopWindow.
#pragma once

namespace xselltest {

inline const char kBuildXSellDialog[] =
    "function BuildXSellDialog(left, top, font, image)\n"
    "  local function Make(t)\n"
    "    GenericCreate(t) PostCreate(t, t.typename) PopWindow()\n"
    "  end\n"
    "  local xsell = { typename = 'XSellWindow', name = 'xsell', x = left, y = top,\n"
    "    w = 400, h = 300 }\n"
    "  GenericCreate(xsell)\n"
    "  for n = 1, 8 do\n"
    "    local slot = n\n"
    "    local y = 30 * (n - 1)\n"
    "    Make({ typename = 'Text', name = 'descrip' .. n, x = 10, y = 5 + y, w = 300, h = 24,\n"
    "      font = font, label = '#old ' .. n })\n"
    "    Make({ typename = 'Button', name = 'xsellbutton' .. n, x = 370, y = 15 + y, w = 40,\n"
    "      h = 20, graphics = { image }, command = function() LaunchGameLink(slot) end })\n"
    "  end\n"
    "  Make({ typename = 'Text', name = 'centertext1', x = 10, y = 245, w = 180, h = 20,\n"
    "    font = font, label = '#left' })\n"
    "  Make({ typename = 'Text', name = 'centertext2', x = 200, y = 245, w = 180, h = 20,\n"
    "    font = font, label = '#right' })\n"
    "  Make({ typename = 'Window', name = 'sitelogo', x = 50, y = 285, w = 30, h = 10 })\n"
    "  Make({ typename = 'Window', name = 'brisvellogo', x = 150, y = 285, w = 31, h = 11 })\n"
    "  Make({ typename = 'Window', name = 'gamesite', x = 300, y = 285, w = 61, h = 21 })\n"
    "  PostCreate(xsell, 'XSellWindow')\n"
    "  PopWindow()\n"
    "end\n";

}  // namespace xselltest
