-- The alert of a world event (the modal "alert"), opened by the play screen's world step: the
-- event's title, card and text, and OK (also Enter and Escape), which lets the world act on the
-- alert's end (the full ark starts the game's end) and closes it.
dofile("assets/scripts/alertcard.lua")

AlertDialog("alert", nil, {
    KitButton { name = "ok", x = (kAlertWidth - kKitButtonSizes.button[1]) / 2, y = kAlertButtonY,
        label = "alert_ok", default = true, cancel = true,
        command = function()
            OnAlertWindowClose()
            CloseWindow()
        end },
})
