-- The map dialog, the modal "map", opened by the play screen (the "map" button, the Z key): the
-- whole island drawn by the map body (GMapWindow) into its rectangle, shrunk, straight onto the
-- screen (a picture under it would cover it). A click on the map takes the view there; the close
-- button, Escape and Z put the view back. The tutorial's step shows its text in
-- "map_wnd_tut_wnd_stuff".
--
-- The body looks for the play screen three windows up (map_panel, the modal, the game screen's
-- modal), so it stays two levels below the modal.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

-- The island is 2400 x 1800: 560 pixels across make it 560 x 420, above the play screen's panel.
local kMapX, kMapY, kMapW = 120, 70, 560

MakeDialog {
    name = "map",
    Window { name = "map_panel", x = 0, y = 0, w = 800, h = 600,
        Text { name = "map_title", x = 120, y = 18, w = 560, h = 40, label = "map_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        GMapWindow { name = "map_body", x = 0, y = 0, w = 800, h = 600,
            map_area_x = kMapX, map_area_y = kMapY, map_area_w = kMapW },
        GameButton({ name = "close", x = 700, y = 22,
            command = function()
                OnCloseMapWindow_MapWindow()
                CloseWindow()
            end }, "ui/kit/close"),
        Bitmap { name = "map_wnd_tut_wnd_stuff", x = 130, y = 80, image = "ui/game/tutorial_window_small.png",
            Text { name = "TutorialText", x = 24, y = 18, w = 252, h = 114, label = "#",
                font = kTutorialFont, flags = kHAlignLeft + kVAlignTop },
        },
    },
}

EnableWindow("map_wnd_tut_wnd_stuff", false)
SetFocus("map_body")
