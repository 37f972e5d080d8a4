-- The credits: "credits.txt" scrolled for ever in two columns and a full-width block, headings in
-- gold, over the main menu's picture under a dark veil; any click on "back" (or Escape) leaves.
local white = { 1, 1, 1, 1 }
local gold = { 1, 0.82, 0.3, 1 }
local font = "fonts/default.mvec"

local dialog = {
    -- 2 columns of 340 and 3 gaps of 40 fill the 800 pixels, so the blocks share a centre.
    -- Below a margin: the scroll starts with the title's line at the window's top edge.
    CreditsWindow { name = "credits", x = 0, y = 40, w = 800, h = 500, time = 90000,
        intropause = 1500, columngap = 40, columnwidth = 340, font = font, fontsize = 20,
        fontcolor = white, headercolor = gold, file = "credits.txt" },
    -- The widget kit's button (normal, pressed, under the pointer).
    Button { name = "back", x = 325, y = 548, close = true, cancel = true,
        graphics = { "ui/kit/button.png", "ui/kit/button_pressed.png", "ui/kit/button_over.png" },
        Text { name = "backlabel", x = 0, y = 0, w = 150, h = 40, label = "hs_back",
            flags = kPushButtonAlignment, font = { font, 20, white } },
    },
}
-- Opened by the main menu, over its picture (the menu's kit, menukit.lua, is loaded then).
if MenuBackdrop then
    MenuBackdrop(dialog, true)
end
MakeDialog(dialog)
