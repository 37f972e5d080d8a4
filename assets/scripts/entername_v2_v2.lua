-- The name dialog: a field for the player's name, a line for what is wrong with it, OK, and
-- Cancel while a profile exists (without one the menu would only open this dialog again). OK
-- takes the name without blanks at its ends and refuses an empty name, a name already in use and
-- a name starting with "%" (the string table would read it as a placeholder in every greeting);
-- else it makes the new player, or renames the current one when the dialog was opened with
-- DisplayDialog({ "scripts/entername_v2_v2.lua", rename = true }), and closes with "ok".
dofile("assets/scripts/menukit.lua")
local options = gDialogTable or {}
gDialogTable = nil
local rename = options.rename
SetDefaultStyle({ font = kMenuFont })

local function Trimmed(text)
    local _, _, inner = string.find(text, "^%s*(.-)%s*$")
    return inner or ""
end

-- The field keeps the keys after a refusal (the OK button took them), and its next edit hides
-- the line again.
local function Refuse(label)
    SetLabel("error", GetString(label))
    EnableWindow("error", true)
    SetFocus("nameedit")
end

local function Confirm()
    local name = Trimmed(GetLabel("nameedit"))
    if name == "" then
        Refuse("entername_empty")
    elseif string.sub(name, 1, 1) == "%" then
        Refuse("entername_percent")
    elseif rename and name == GetCurrentUserName() then
        CloseWindow("ok")
    elseif IsNameInUse(name) then
        Refuse("entername_in_use")
    else
        if rename then
            ChangeCurrentUserName(name)
        else
            CreateNewUser(name)
        end
        CloseWindow("ok")
    end
end

-- At the first start it opens over the main menu: its panel (the question's) covers the menu's
-- buttons whole (a smaller centred one left the last button and the edge of the one above it).
local panel = { name = "panel", x = kCenter, y = 170, w = kPanelWidth, h = 392,
    Bitmap { name = "background", x = 0, y = 0, image = "ui/panel_question.png" },
    Text { name = "title", x = 0, y = 44, w = kPanelWidth, h = 40,
        label = rename and "entername_rename_title" or "entername_title",
        flags = kHAlignCenter + kVAlignCenter, font = kMenuTitleFont },
    Bitmap { name = "fieldback", x = 120, y = 120, image = "ui/field.png" },
    TextEdit { name = "nameedit", x = 130, y = 124, w = 300, h = 32, length = 20,
        -- The field shows its text as it is, never as a string-table label.
        label = rename and GetCurrentUserName() or "",
        clearinitial = true, enablewindow = "ok", hidewindow = "error", font = kMenuFieldFont },
    Text { name = "error", x = 20, y = 180, w = kPanelWidth - 40, h = 30, label = "#",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/default.mvec", 20, kMenuError } },
    SmallButton { name = "ok", x = 120, y = 300, default = true, label = "entername_ok",
        command = Confirm },
}
if GetNumUsers() > 0 then
    table.insert(panel, SmallButton { name = "cancel", x = 320, y = 300, cancel = true,
        close = true, label = "entername_cancel" })
end

MakeDialog { Window(panel) }
EnableWindow("error", false)
SetFocus("nameedit")
