-- The play screen as the loader scene plays it, until the game's own screens come: the container
-- that wires the play area, the play area over the whole window with the loading window's bar in
-- it, the button "openmap" that opens the map dialog and "back", which leaves the game.
MakeDialog {
    GGameWindow { name = "game_window", x = 0, y = 0, w = 800, h = 600,
        GGameAreaWindow { name = "game_area", x = 0, y = 0, w = 800, h = 600,
            game_area_w = 800, game_area_h = 500,
            GLoadingWnd { name = "loading", x = 200, y = 280, w = 400, h = 40,
                GTwoImagesProgressBar { name = "progress_bar", x = 0, y = 4, w = 400, h = 32,
                    Background = "ui/kit/progress_bar.png", Foreground = "ui/kit/progress_fill.png" },
            },
        },
        Window { name = "tut_wnd_stuff", x = 0, y = 0, w = 10, h = 10 },
        Button { name = "openmap", x = 690, y = 550, w = 100, h = 40,
            command = function()
                OnOpenMapWindow_GameAreaWindow()
                DoModal("scripts/ub_map.lua")
                OnCloseMapWindow_GameAreaWindow()
            end },
        Button { name = "back", x = 10, y = 550, w = 100, h = 40,
            command = function()
                OnExitGame(false)
                CloseWindow()
            end },
    },
}
PostGameAreaWindowCreated()
