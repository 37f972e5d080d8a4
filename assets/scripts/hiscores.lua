-- The hiscore screen: the local table of the current game mode or a category of the service's
-- table on the left, what the table means, the request's progress or its error on the right, and
-- the buttons along the bottom. The window "hiscores" (HiscoreWindow) finds its children by name;
-- UpdateButtons, which it runs after every change, shows the buttons that fit its state.
local white = { 1, 1, 1, 1 }
local gold = { 1, 0.82, 0.3, 1 }
local grey = { 0.7, 0.72, 0.78, 1 }
local red = { 1, 0.45, 0.4, 1 }
local font = "fonts/default.mvec"

SetDefaultStyle({ font = { font, 20, white } })

-- A button drawn as its label (the screen's art comes with the game's widget kit). Global: the
-- submission dialog, opened from this screen, makes its buttons with it too.
function LabelButton(name, x, y, w, label, extra)
    local t = { name = name, x = x, y = y, w = w, h = 32,
        Text { name = name .. "label", x = 0, y = 0, w = w, h = 32, label = label,
            flags = kPushButtonAlignment, font = { font, 20, gold } },
    }
    for key, value in pairs(extra or {}) do
        t[key] = value
    end
    return Button(t)
end

local function Message(name, x, y, w, h, label, color)
    return Text { name = name, x = x, y = y, w = w, h = h, label = label,
        font = { font, 18, color or white } }
end

-- The table: ten rows of rank, marker, name and score.
local left = { name = "leftpanel", x = 40, y = 50, w = 440, h = 500,
    Text { name = "local", x = 0, y = 0, w = 440, h = 36, label = "hs_local",
        flags = kHAlignCenter, font = { font, 26, gold } },
    Text { name = "global", x = 0, y = 0, w = 440, h = 36, label = "hs_global",
        flags = kHAlignCenter, font = { font, 26, gold } },
    Text { name = "topplayers", x = 0, y = 0, w = 440, h = 36, label = "hs_topplayers",
        flags = kHAlignCenter, font = { font, 26, gold } },
    LabelButton("gamemodeleft", 20, 40, 40, "#<"),
    Text { name = "gamemode", x = 60, y = 40, w = 320, h = 32, flags = kPushButtonAlignment },
    LabelButton("gamemoderight", 380, 40, 40, "#>"),
    LabelButton("scrollup", 400, 90, 40, "#^"),
    LabelButton("scrolldown", 400, 440, 40, "#v"),
}
for i = 1, 10 do
    local y = 90 + (i - 1) * 38
    table.insert(left, Text { name = tostring(i), x = 0, y = y, w = 44, h = 32,
        flags = kHAlignRight + kVAlignCenter })
    table.insert(left, Bitmap { name = "p1_" .. i, x = 52, y = y + 8, w = 16, h = 16 })
    table.insert(left, Text { name = "name" .. i, x = 76, y = y, w = 210, h = 32,
        flags = kVAlignCenter })
    table.insert(left, Text { name = "score" .. i, x = 290, y = y, w = 100, h = 32,
        flags = kHAlignRight + kVAlignCenter })
end

-- The buttons that fit the state: no mode buttons while a request runs, categories only over
-- the service's table, "submit" only with a score to send. Defined before the window is made,
-- which runs it.
function UpdateButtons()
    local state = GetState()
    local localOnly = IsEnabled("hiscorelocal")
    local tables = state == 0 or state == 4
    EnableWindow("gamemodeleft", tables)
    EnableWindow("gamemoderight", tables)
    EnableWindow("categoryleft", state == 4)
    EnableWindow("categoryright", state == 4)
    -- One of the two at a time, in the same place: after an error, back to the local table.
    EnableWindow("view", not localOnly and state == 0)
    EnableWindow("viewlocal", state ~= 0)
    EnableWindow("submit", not localOnly and ScoreAvailable() and (state == 0 or state == 4))
    EnableWindow("privacy", not localOnly)
end

local dialog = {
    HiscoreWindow { name = "hiscores", x = 0, y = 0, w = 800, h = 600,
        Window(left),
        -- Beside the local table.
        Window { name = "rightpanel", x = 500, y = 50, w = 260, h = 420,
            Message("info", 0, 0, 260, 200, "hs_info", grey),
            Text { name = "eligibleasterisk", x = 0, y = 220, w = 20, h = 30, label = "#*",
                font = { font, 22, gold } },
            Message("eligible", 20, 220, 240, 120, "hs_eligible", gold),
        },
        -- Beside the service's table, and while a request runs or after it failed.
        Window { name = "rightpanelsmall", x = 500, y = 50, w = 260, h = 420,
            LabelButton("categoryleft", 0, 0, 32, "#<"),
            Text { name = "category", x = 32, y = 0, w = 196, h = 32,
                flags = kPushButtonAlignment, font = { font, 20, gold } },
            LabelButton("categoryright", 228, 0, 32, "#>"),
            Message("server", 0, 50, 260, 80, "hs_server"),
            Message("error", 0, 50, 260, 200, "", red),
            Message("congratulations", 0, 50, 260, 100, "hs_congratulations", gold),
            Message("dnq", 0, 50, 260, 100, "hs_dnq"),
            Message("yourrank", 0, 160, 260, 60, ""),
            Message("yourrankglobalinfo", 0, 160, 260, 100, "hs_yourrankglobalinfo", grey),
            Message("rankvalue", 0, 230, 260, 30, ""),
        },
        LabelButton("view", 40, 550, 170, "hs_view"),
        LabelButton("viewlocal", 40, 550, 170, "hs_viewlocal"),
        LabelButton("submit", 220, 550, 170, "hs_submit"),
        LabelButton("privacy", 400, 550, 170, "hs_privacy",
            { command = function() LaunchPrivacyPolicy() end }),
        LabelButton("back", 590, 550, 170, "hs_back", { close = true, cancel = true }),
    },
}
-- Opened by the main menu, over its picture (the menu's kit, menukit.lua, is loaded then).
if MenuBackdrop then
    MenuBackdrop(dialog, true)
end
MakeDialog(dialog)
