-- The alert of the tribe's end (the modal "alert_game_over"): its title and text over the
-- game-over picture (or the event's card), and two ways on, each of which saves and leaves the
-- game first: a new tribe (the main loop opens the game screen again on an empty island), or the
-- main menu (also Escape). Both close every dialog down to the main loop.
dofile("assets/scripts/alertcard.lua")

-- The world stops first, so that nothing happens to the old tribe while it is saved.
local function NewTribe()
    OnRestartTribeButtonPressed()
    LeaveGameForMainMenu(true)
end

local kGap = 20
local kLeft = (kAlertWidth - 2 * kKitButtonSizes.button[1] - kGap) / 2

AlertDialog("alert_game_over", "ui/alert/game_over.png", {
    KitButton { name = "newtribe", x = kLeft, y = kAlertButtonY, label = "gameover_newtribe",
        default = true, command = NewTribe },
    KitButton { name = "mainmenu", x = kLeft + kKitButtonSizes.button[1] + kGap, y = kAlertButtonY,
        label = "gameover_mainmenu", cancel = true,
        command = function() LeaveGameForMainMenu() end },
})
