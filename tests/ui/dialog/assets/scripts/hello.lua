-- The greeting dialog: a panel in the middle of the screen with a title, a field for a name and
-- two buttons. OK (or Enter) answers what was typed; Cancel (Escape, or Alt+C) answers "cancel",
-- the name of the closing button. Alt+C, not C: a plain letter is typed into the field. The title
-- is literal ("#"); the buttons' labels come from the string table (strings.xml).
local white = { 1, 1, 1, 1 }
local dark = { 0.1, 0.1, 0.15, 1 }
local buttonImages = { "images/button.png", "images/buttondown.png", "images/buttonover.png" }

SetDefaultStyle({ font = { "fonts/default.mvec", 20, white } })

MakeDialog {
    Window { name = "panel", x = kCenter, y = kCenter, w = 400, h = 240,
        Bitmap { name = "background", x = 0, y = 0, image = "images/panel.png" },
        Text { name = "title", x = 0, y = 20, w = 400, h = 40, label = "#Welcome to Umbrava",
            flags = kHAlignCenter + kVAlignCenter, font = { "fonts/default.mvec", 28, white } },
        Bitmap { name = "fieldback", x = 50, y = 84, image = "images/field.png" },
        TextEdit { name = "who", x = 56, y = 88, w = 288, h = 32, length = 12,
            font = { "fonts/default.mvec", 22, dark } },
        Button { name = "ok", x = 50, y = 160, default = true, graphics = buttonImages,
            command = function() CloseWindow(GetLabel("who")) end,
            Text { name = "label", x = 0, y = 0, w = 120, h = 48, label = "hello_ok",
                flags = kPushButtonAlignment },
        },
        Button { name = "cancel", x = 230, y = 160, cancel = true, close = true,
            graphics = buttonImages,
            Text { name = "label", x = 0, y = 0, w = 120, h = 48, label = "hello_cancel",
                flags = kPushButtonAlignment },
        },
    },
}

SetFocus("who")
RegisterHotkey("alt-c", "cancel")
