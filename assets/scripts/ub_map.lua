-- The map dialog, the modal "map", opened by the play screen (the "map" button, the Z key): the
-- whole island drawn by the map body (GMapWindow) into its rectangle, shrunk, on the map's own
-- board (ui/map_frame.png, over the play screen down to its panel: what stood there, a tutorial
-- window say, is covered), its title on the board's plate. The body draws the island after the
-- board (windows draw oldest first), so the board lies under it. A click on the map takes the
-- view there; the close button, Escape and Z put the view back. The tutorial's step shows its
-- text in "map_wnd_tut_wnd_stuff".
--
-- The body looks for the play screen three windows up (map_panel, the modal, the game screen's
-- modal), so it stays two levels below the modal.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

-- The island is 2400 x 1800: 520 pixels across make it 520 x 390, inside the board's rim.
local kMapX, kMapY, kMapW = 140, 66, 520

MakeDialog {
    name = "map",
    Window { name = "map_panel", x = 0, y = 0, w = 800, h = 600,
        Bitmap { name = "map_frame", x = 0, y = 0, image = "ui/map_frame.png" },
        Text { name = "map_title", x = 250, y = 16, w = 300, h = 40, label = "map_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        GMapWindow { name = "map_body", x = 0, y = 0, w = 800, h = 600,
            map_area_x = kMapX, map_area_y = kMapY, map_area_w = kMapW },
        GameButton({ name = "close", x = 740, y = 20,
            command = function()
                OnCloseMapWindow_MapWindow()
                CloseWindow()
            end }, "ui/kit/close"),
        Bitmap { name = "map_wnd_tut_wnd_stuff", x = 150, y = 76, image = "ui/game/tutorial_window_small.png",
            Text { name = "TutorialText", x = 24, y = 18, w = 252, h = 114, label = "#",
                font = kTutorialFont, flags = kHAlignLeft + kVAlignTop },
        },
    },
}

EnableWindow("map_wnd_tut_wnd_stuff", false)
SetFocus("map_body")
