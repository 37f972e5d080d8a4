-- What the two alert dialogs share (ub_alert.lua, ub_alert_game_over.lua): the alert frame with
-- the event's title, its card and its text, read from the globals the play screen sets before it
-- opens them: AlertTitleText, AlertBodyText and path_to_alert_image ("" for an event without a
-- card; the text then takes the card's place). The texts are shown as they are.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

kAlertWidth, kAlertHeight = 480, 380
kAlertButtonY = 314
local kTitleFont = { "fonts/default.mvec", 28, kMenuInk }
local kBodyFont = { "fonts/default.mvec", 20, kMenuInk }

-- The dialog, renamed name, with picture (or the event's card when it has one) and the buttons
-- (made with KitButton) along the bottom.
function AlertDialog(name, picture, buttons)
    if path_to_alert_image and path_to_alert_image ~= "" then
        picture = path_to_alert_image
    end
    local panel = { name = "panel", x = kCenter, y = kCenter, w = kAlertWidth, h = kAlertHeight,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/alert/alert_frame.png" },
        Text { name = "title", x = 30, y = 22, w = 420, h = 40, label = "#" .. tostring(AlertTitleText or ""),
            font = kTitleFont, flags = kHAlignCenter + kVAlignCenter },
    }
    local bodyTop = 70
    if picture then
        table.insert(panel, Bitmap { name = "picture", x = 130, y = 70, w = 220, h = 160, image = picture })
        bodyTop = 238
    end
    table.insert(panel, Text { name = "body", x = 30, y = bodyTop, w = 420, h = kAlertButtonY - 8 - bodyTop,
        label = "#" .. tostring(AlertBodyText or ""), font = kBodyFont, flags = kHAlignCenter + kVAlignTop })
    for i = 1, table.getn(buttons) do
        table.insert(panel, buttons[i])
    end
    MakeDialog { name = name, Window(panel) }
end
