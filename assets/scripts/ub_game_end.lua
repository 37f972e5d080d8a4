-- The end of the game (the modal "game_end"): the three end panels one after another, each with
-- its line of the story, and Next, which reads "Done" on the last panel and then closes (Escape
-- closes at once). The game has been saved and left before it opens: by the play screen when
-- the world ends the game, or on the way out of the game screen. The world is no longer drawn
-- then (the play screen draws it only while it runs), so the panels stand on the island's picture
-- of their own, which covers the whole screen: the empty play screen, its panel, its scroll
-- arrows and a tutorial's skip button would show around them otherwise.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kStoryFont = { "fonts/default.mvec", 22, kMenuInk }
local kPanels = {
    { "ui/end/end_panel_1.png", "gameend_1" },
    { "ui/end/end_panel_2.png", "gameend_2" },
    { "ui/end/end_panel_3.png", "gameend_3" },
}
local shown = 1

local function Next()
    if shown == table.getn(kPanels) then
        CloseWindow()
        return
    end
    shown = shown + 1
    SetBitmap("picture", kPanels[shown][1])
    SetLabel("story", GetString(kPanels[shown][2]))
    if shown == table.getn(kPanels) then
        SetLabel("next", GetString("gameend_done"))
    end
end

MakeDialog {
    name = "game_end",
    Bitmap { name = "backdrop", x = 0, y = 0, image = "ui/title.png" },
    Window { name = "panel", x = kCenter, y = kCenter, w = 640, h = 480,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/kit/frame_large.png" },
        Bitmap { name = "picture", x = 140, y = 36, w = 360, h = 260, image = kPanels[1][1] },
        Text { name = "story", x = 40, y = 306, w = 560, h = 92, label = kPanels[1][2],
            font = kStoryFont, flags = kHAlignCenter + kVAlignTop },
        KitButton { name = "next", x = (640 - kKitButtonSizes.button[1]) / 2, y = 410,
            label = "gameend_next", default = true, command = Next },
        GameButton({ name = "close", x = 572, y = 34, cancel = true,
            command = function() CloseWindow() end }, "ui/kit/close"),
    },
}
