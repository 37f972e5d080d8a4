-- A notice with one OK button, opened with DisplayDialog({ "scripts/notice.lua", text = LABEL,
-- subject = TEXT }): the label's text from the string table and, below it, the subject as it
-- stands. Answers "ok" (also Enter and Escape).
dofile("assets/scripts/menukit.lua")
local options = gDialogTable or {}
gDialogTable = nil
SetDefaultStyle({ font = kMenuFont })

MakeDialog {
    Window { name = "panel", x = kCenter, y = kCenter, w = kPanelWidth, h = 300,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/panel_small.png" },
        Text { name = "notice", x = 30, y = 30, w = kPanelWidth - 60, h = 130,
            label = options.text or "#", flags = kHAlignCenter + kVAlignCenter },
        Text { name = "subject", x = 30, y = 160, w = kPanelWidth - 60, h = 40,
            label = "#" .. (options.subject or ""), flags = kHAlignCenter + kVAlignCenter },
        SmallButton { name = "ok", x = (kPanelWidth - kSmallButtonWidth) / 2, y = 220, default = true,
            cancel = true, label = "notice_ok", command = function() CloseWindow("ok") end },
    },
}
