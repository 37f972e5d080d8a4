-- The pause menu, opened by Escape on the play screen (the modal "pause"): back to the game
-- (also Escape), the options (a speed picked there reaches the running world), the main menu
-- and quit. Both ways out save the game first: the main menu leaves it and closes every dialog
-- down to the menu's loop; quit asks the quit question, which saves and leaves on yes.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kButtonX = (320 - kKitButtonSizes.button_wide[1]) / 2

MakeDialog {
    name = "pause",
    Window { name = "panel", x = kCenter, y = kCenter, w = 320, h = 360,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/dialogs/pause_panel.png" },
        Text { name = "title", x = 20, y = 24, w = 280, h = 40, label = "pause_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        KitButton({ name = "resume", x = kButtonX, y = 84, label = "pause_resume", default = true,
            cancel = true, command = function() CloseWindow() end }, "button_wide"),
        KitButton({ name = "options", x = kButtonX, y = 144, label = "pause_options",
            command = function() DoModal("scripts/options.lua") end }, "button_wide"),
        KitButton({ name = "mainmenu", x = kButtonX, y = 204, label = "pause_mainmenu",
            command = function() LeaveGameForMainMenu() end }, "button_wide"),
        KitButton({ name = "quit", x = kButtonX, y = 264, label = "pause_quit",
            command = function() AskQuitQuestion("game") end }, "button_wide"),
    },
}
