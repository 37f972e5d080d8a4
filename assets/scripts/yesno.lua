-- A question with Yes and No, opened with DisplayDialog({ "scripts/yesno.lua", text = LABEL,
-- subject = TEXT, name = NAME }): the label's text from the string table and, below it, the
-- subject as it stands (a player's name, say); the modal is renamed NAME when one is given.
-- With look = "game" (and title = LABEL) it is drawn as the game's own dialogs are, in the pause
-- menu's panel and at its size and place, so that asked from the pause menu it covers that menu
-- whole. Answers "yes" or "no" (also Escape).
dofile("assets/scripts/menukit.lua")
local options = gDialogTable or {}
gDialogTable = nil
SetDefaultStyle({ font = kMenuFont })

local function Answer(answer)
    return function()
        CloseWindow(answer)
    end
end

if options.look == "game" then
    local kButtonX = (320 - kKitButtonSizes.button_wide[1]) / 2
    MakeDialog {
        name = options.name,
        Window { name = "panel", x = kCenter, y = kCenter, w = 320, h = 360,
            Bitmap { name = "background", x = 0, y = 0, image = "ui/dialogs/pause_panel.png" },
            Text { name = "title", x = 20, y = 24, w = 280, h = 40, label = options.title or "#",
                font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
            Text { name = "question", x = 30, y = 84, w = 260, h = 150, label = options.text or "#",
                font = { "fonts/default.mvec", 22, kMenuInk },
                flags = kHAlignCenter + kVAlignCenter },
            KitButton({ name = "yes", x = kButtonX, y = 234, label = "question_yes", default = true,
                command = Answer("yes") }, "button_wide"),
            KitButton({ name = "no", x = kButtonX, y = 290, label = "question_no", cancel = true,
                command = Answer("no") }, "button_wide"),
        },
    }
    return
end

-- Asked over the main menu (New tribe, Quit) the panel covers the menu's buttons whole and stands
-- below its greeting: centred, a smaller panel cut the greeting, or a button's label, in half.
MakeDialog {
    name = options.name,
    Window { name = "panel", x = kCenter, y = 170, w = kPanelWidth, h = 392,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/panel_question.png" },
        Text { name = "question", x = 30, y = 50, w = kPanelWidth - 60, h = 120,
            label = options.text or "#", flags = kHAlignCenter + kVAlignCenter },
        Text { name = "subject", x = 30, y = 170, w = kPanelWidth - 60, h = 60,
            label = "#" .. (options.subject or ""), flags = kHAlignCenter + kVAlignCenter,
            font = kMenuTitleFont },
        SmallButton { name = "yes", x = 120, y = 300, default = true, label = "question_yes",
            command = Answer("yes") },
        SmallButton { name = "no", x = 320, y = 300, cancel = true, label = "question_no",
            command = Answer("no") },
    },
}
