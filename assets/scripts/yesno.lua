-- A question with Yes and No, opened with DisplayDialog({ "scripts/yesno.lua", text = LABEL,
-- subject = TEXT, name = NAME }): the label's text from the string table and, below it, the
-- subject as it stands (a player's name, say); the modal is renamed NAME when one is given.
-- Answers "yes" or "no" (also Escape).
dofile("assets/scripts/menukit.lua")
local options = gDialogTable or {}
gDialogTable = nil
SetDefaultStyle({ font = kMenuFont })

MakeDialog {
    name = options.name,
    Window { name = "panel", x = kCenter, y = kCenter, w = kPanelWidth, h = 300,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/panel_small.png" },
        Text { name = "question", x = 30, y = 40, w = kPanelWidth - 60, h = 100,
            label = options.text or "#", flags = kHAlignCenter + kVAlignCenter },
        Text { name = "subject", x = 30, y = 140, w = kPanelWidth - 60, h = 50,
            label = "#" .. (options.subject or ""), flags = kHAlignCenter + kVAlignCenter,
            font = kMenuTitleFont },
        SmallButton { name = "yes", x = 120, y = 220, default = true, label = "question_yes",
            command = function() CloseWindow("yes") end },
        SmallButton { name = "no", x = 320, y = 220, cancel = true, label = "question_no",
            command = function() CloseWindow("no") end },
    },
}
