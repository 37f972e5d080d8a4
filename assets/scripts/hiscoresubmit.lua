-- The score submission dialog, over the hiscore screen. The entry mode asks for the name the
-- score goes under, or for an account and its password; the sending mode says that the score is
-- on its way; a failure shows the service's message and an OK that goes back to the entry mode.
-- The hiscore screen set gNameEdit, gAccountEdit, gPassEdit, gRemember and gEligibleScore before
-- this file runs, and its script defined LabelButton (the widget kit's button); the dialog itself
-- calls SwitchModes. The panel stands on its own board (ui/hiscore_submit.png).
local white = { 1, 1, 1, 1 }
local gold = { 1, 0.82, 0.3, 1 }
local red = { 1, 0.45, 0.4, 1 }
local font = "fonts/default.mvec"
-- The fields' dark ink on their white pictures.
local fieldFont = { font, 20, { 0.12, 0.10, 0.08, 1 } }

SetDefaultStyle({ font = { font, 20, white } })

local function Send()
    SubmitToServer(GetLabel("nameedit"), GetLabel("accountedit"), GetLabel("passedit"),
        GetButtonToggleState("remember"))
end

MakeDialog {
    Window { name = "panel", x = kCenter, y = kCenter, w = 460, h = 340,
        Bitmap { name = "board", x = 0, y = 0, image = "ui/hiscore_submit.png" },
        Text { name = "title", x = 0, y = 14, w = 460, h = 36, label = "hs_submittitle",
            flags = kHAlignCenter, font = { font, 26, gold } },
        Text { name = "scorevalue", x = 0, y = 46, w = 460, h = 30, flags = kHAlignCenter },
        Window { name = "entry", x = 10, y = 80, w = 440, h = 250,
            Text { name = "namelabel", x = 14, y = 0, w = 160, h = 30, label = "hs_name",
                flags = kHAlignLeft + kVAlignCenter },
            Bitmap { name = "namefield", x = 180, y = 0, image = "ui/hiscore_field.png" },
            TextEdit { name = "nameedit", x = 184, y = 0, w = 232, h = 30, length = 30,
                font = fieldFont },
            Text { name = "accountlabel", x = 14, y = 50, w = 160, h = 30, label = "hs_account",
                flags = kHAlignLeft + kVAlignCenter },
            Bitmap { name = "accountfield", x = 180, y = 50, image = "ui/hiscore_field.png" },
            TextEdit { name = "accountedit", x = 184, y = 50, w = 232, h = 30, length = 30,
                font = fieldFont },
            Text { name = "passlabel", x = 14, y = 90, w = 160, h = 30, label = "hs_password",
                flags = kHAlignLeft + kVAlignCenter },
            Bitmap { name = "passfield", x = 180, y = 90, image = "ui/hiscore_field.png" },
            TextEdit { name = "passedit", x = 184, y = 90, w = 232, h = 30, length = 30,
                password = true, font = fieldFont },
            -- A check box of the menus' (off, on, and the two under the pointer), its label
            -- beside it.
            Button { name = "remember", type = kToggle, x = 180, y = 130, w = 240, h = 30,
                graphics = { "ui/check_off.png", "ui/check_on.png", "ui/check_off_over.png",
                    "ui/check_on_over.png" },
                command = function() ShowRemember() end,
                Text { name = "rememberlabel", x = 36, y = 0, w = 204, h = 30,
                    flags = kHAlignLeft + kVAlignCenter },
                -- The button takes its label in: a click on the label checks it too.
                FitToChildren(),
            },
            LabelButton("submittoserver", 0, 190, 200, "hs_send", { command = Send }),
            LabelButton("cancel", 230, 190, 200, "hs_cancel", { close = true, cancel = true }),
        },
        Text { name = "submitconnect", x = 20, y = 120, w = 420, h = 60, label = "hs_sending",
            flags = kHAlignCenter },
        Text { name = "submiterror", x = 20, y = 100, w = 420, h = 140, flags = kHAlignCenter,
            font = { font, 18, red } },
        LabelButton("submiterrorok", 130, 280, 200, "hs_ok",
            { command = function() SwitchModes(false) end }),
    },
}

-- The check box's label (its picture shows the state).
function ShowRemember()
    SetLabel("rememberlabel", GetString("hs_remember"))
end

-- The entry mode (the fields, and "send" while a field holds text) or the sending mode.
function SwitchModes(sending)
    EnableWindow("entry", not sending)
    EnableWindow("submitconnect", sending)
    EnableWindow("submiterror", false)
    EnableWindow("submiterrorok", false)
    if not sending then
        EnableWindow("submittoserver", GetLabel("nameedit") ~= "" or GetLabel("accountedit") ~= "")
    end
end

SetLabel("nameedit", gNameEdit)
SetLabel("accountedit", gAccountEdit)
SetLabel("passedit", gPassEdit)
SetButtonToggleState("remember", gRemember)
ShowRemember()
SetLabel("scorevalue", GetString("hs_submitscore", gEligibleScore))
SetFocus("nameedit")
