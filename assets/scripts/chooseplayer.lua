-- The player choice dialog: the players as ten radio buttons "button0" ... "button9" in one group
-- (the choice window labels and shows those that have a player), and Select, New, Rename, Delete
-- and Close. Select makes the checked player the current one and closes; New and Rename open the
-- name dialog and show the list again; Delete asks first, naming the player.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

kPlayerSlots = 10

-- Called by the choice window: the current player's number (-1 for none), the number of
-- players, and the names of the first ten.
function UpdatePlayerChoices(current, count, names)
    local shown = table.getn(names)
    for i = 0, kPlayerSlots - 1 do
        local button = "button" .. i
        if i < shown then
            SetLabel(button, names[i + 1])
            EnableWindow(button, true)
        else
            EnableWindow(button, false)
        end
        SetButtonToggleState(button, i == current)
    end
end

local function Select()
    SetCurrentUser(GetCurrentSelectedUser())
    CloseWindow("select")
end

local function NewPlayer()
    DoModal("scripts/entername_v2_v2.lua")
    SetPlayerChoices()
end

local function Rename()
    SetCurrentUser(GetCurrentSelectedUser())
    DisplayDialog({ "scripts/entername_v2_v2.lua", rename = true })
    SetPlayerChoices()
end

local function Delete()
    if GetNumUsers() == 0 then
        return
    end
    local answer = DisplayDialog({ "scripts/yesno.lua", text = "chooseplayer_delete_question",
        subject = GetSelectedPlayerName() })
    if answer == "yes" then
        DeleteUser(GetCurrentSelectedUser())
        SetPlayerChoices()
    end
end

local dialog = { name = "chooseplayer", x = kCenter, y = kCenter, w = kPanelWidth, h = kPanelHeight,
    Bitmap { name = "background", x = 0, y = 0, image = "ui/panel.png" },
    Text { name = "title", x = 0, y = 16, w = kPanelWidth, h = 40, label = "chooseplayer_title",
        flags = kHAlignCenter + kVAlignCenter, font = kMenuTitleFont },
}
for i = 0, kPlayerSlots - 1 do
    -- Two columns of five.
    local column = i >= 5 and 1 or 0
    local row = i - 5 * column
    local t = { name = "button" .. i, x = 40 + 250 * column, y = 80 + 44 * row, type = kRadio,
        label = "#" }
    if i == 0 then
        table.insert(dialog, BeginGroup())
    end
    table.insert(dialog, CheckButton(t, 230))
end
local actions = {
    { name = "select", label = "chooseplayer_select", command = Select, default = true },
    { name = "new", label = "chooseplayer_new", command = NewPlayer },
    { name = "rename", label = "chooseplayer_rename", command = Rename },
    { name = "delete", label = "chooseplayer_delete", command = Delete },
}
for i = 1, table.getn(actions) do
    local t = actions[i]
    t.x = 14 + 134 * (i - 1)
    t.y = 320
    table.insert(dialog, SmallButton(t))
end
table.insert(dialog, SmallButton { name = "close", x = (kPanelWidth - kSmallButtonWidth) / 2,
    y = 380, cancel = true, close = true, label = "chooseplayer_close" })

MakeDialog(MenuBackdrop({ ChoosePlayerWindow(dialog) }))
