-- What the two alert dialogs share (ub_alert.lua, ub_alert_game_over.lua): the alert frame with
-- the event's title, its card and its text, read from the globals the play screen sets before it
-- opens them: AlertTitleText, AlertBodyText and path_to_alert_image ("" for an event without a
-- card). The texts are shown as they are.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

kAlertWidth, kAlertHeight = 480, 380
kAlertButtonY = 314
local kTitleFont = { "fonts/default.mvec", 28, kMenuInk }
local kBodyFont = { "fonts/default.mvec", 20, kMenuInk }
local kCardTextFont = { "fonts/default.mvec", 20, kMenuWhite }

-- The dialog, renamed name, with its picture (the event's card when it has one) in the frame's
-- well and the text below it, and the buttons (made with KitButton) along the bottom. Without a
-- picture the text fills the well, in white on its dark wood.
function AlertDialog(name, picture, buttons)
    if path_to_alert_image and path_to_alert_image ~= "" then
        picture = path_to_alert_image
    end
    local title = "#" .. tostring(AlertTitleText or "")
    local body = "#" .. tostring(AlertBodyText or "")
    local panel = { name = "panel", x = kCenter, y = kCenter, w = kAlertWidth, h = kAlertHeight,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/alert/alert_frame.png" },
        Text { name = "title", x = 30, y = 22, w = 420, h = 40, label = title, font = kTitleFont,
            flags = kHAlignCenter + kVAlignCenter },
    }
    if picture then
        table.insert(panel, Bitmap { name = "picture", x = 130, y = 70, w = 220, h = 160,
            image = picture })
        table.insert(panel, Text { name = "body", x = 30, y = 238, w = 420, h = kAlertButtonY - 246,
            label = body, font = kBodyFont, flags = kHAlignCenter + kVAlignTop })
    else
        table.insert(panel, Text { name = "body", x = 136, y = 74, w = 208, h = 152, label = body,
            font = kCardTextFont, flags = kHAlignCenter + kVAlignCenter })
    end
    for i = 1, table.getn(buttons) do
        table.insert(panel, buttons[i])
    end
    MakeDialog { name = name, Window(panel) }
end
