-- The hiscore screen: the local table of the current game mode or a category of the service's
-- table on the left (the request's progress or its error in its place), what the table means on
-- the right, and the buttons along the bottom. The window "hiscores" (HiscoreWindow) finds its
-- children by name; UpdateButtons, which it runs after every change, shows the buttons that fit
-- its state.
local white = { 1, 1, 1, 1 }
local gold = { 1, 0.82, 0.3, 1 }
local grey = { 0.7, 0.72, 0.78, 1 }
local red = { 1, 0.45, 0.4, 1 }
local font = "fonts/default.mvec"

SetDefaultStyle({ font = { font, 20, white } })

-- A button of the widget kit (ui/kit/button*.png, 150 x 40: normal, pressed, under the pointer)
-- with its label, centred in a slot w wide. Global: the submission dialog, opened from this
-- screen, makes its buttons with it too.
function LabelButton(name, x, y, w, label, extra)
    local t = { name = name, x = x + (w - 150) / 2, y = y,
        graphics = { "ui/kit/button.png", "ui/kit/button_pressed.png", "ui/kit/button_over.png" },
        Text { name = name .. "label", x = 0, y = 0, w = 150, h = 40, label = label,
            flags = kPushButtonAlignment, font = { font, 20, white } },
    }
    for key, value in pairs(extra or {}) do
        t[key] = value
    end
    return Button(t)
end

-- The kit's arrow button (ui/kit/scroll_ARROW*.png, 32 x 32), ARROW "left", "right", "up" or
-- "down".
local function ArrowButton(name, x, y, arrow)
    local picture = "ui/kit/scroll_" .. arrow
    return Button { name = name, x = x, y = y,
        graphics = { picture .. ".png", picture .. "_pressed.png", picture .. "_over.png" } }
end

local function Message(name, x, y, w, h, label, color)
    return Text { name = name, x = x, y = y, w = w, h = h, label = label,
        font = { font, 18, color or white } }
end

-- The table on its board: its title, the game mode between its arrows, ten rows of rank, marker,
-- name and score, the page arrows, the line that says the table is empty, and in the table's
-- place the request's progress or its error.
local function Title(name, label)
    return Text { name = name, x = 20, y = 14, w = 420, h = 36, label = label,
        flags = kHAlignCenter + kVAlignCenter, font = { font, 26, gold } }
end
local left = { name = "leftpanel", x = 30, y = 30, w = 460, h = 500,
    Bitmap { name = "board", x = 0, y = 0, image = "ui/hiscore_board.png" },
    Title("local", "hs_local"),
    Title("global", "hs_global"),
    Title("topplayers", "hs_topplayers"),
    -- The service's title while a request runs or after it failed (the window hides "global"
    -- until it shows the service's table); UpdateButtons shows it.
    Title("onlinetitle", "hs_global"),
    ArrowButton("gamemodeleft", 24, 56, "left"),
    Text { name = "gamemode", x = 60, y = 56, w = 340, h = 32, flags = kPushButtonAlignment },
    ArrowButton("gamemoderight", 404, 56, "right"),
    ArrowButton("scrollup", 410, 104, "up"),
    ArrowButton("scrolldown", 410, 440, "down"),
    Text { name = "emptytable", x = 40, y = 200, w = 380, h = 90, label = "hs_empty",
        flags = kHAlignCenter + kVAlignCenter, font = { font, 18, grey } },
    -- While a request runs, or after it failed, the table's place says so.
    Text { name = "server", x = 40, y = 200, w = 380, h = 90, label = "hs_server",
        flags = kHAlignCenter + kVAlignCenter, font = { font, 18, white } },
    Text { name = "error", x = 40, y = 200, w = 380, h = 90, label = "",
        flags = kHAlignCenter + kVAlignCenter, font = { font, 18, red } },
}
for i = 1, 10 do
    local y = 102 + (i - 1) * 37
    table.insert(left, Text { name = tostring(i), x = 10, y = y, w = 44, h = 32,
        flags = kHAlignRight + kVAlignCenter })
    table.insert(left, Bitmap { name = "p1_" .. i, x = 62, y = y + 8, w = 16, h = 16 })
    table.insert(left, Text { name = "name" .. i, x = 86, y = y, w = 210, h = 32,
        flags = kVAlignCenter })
    table.insert(left, Text { name = "score" .. i, x = 296, y = y, w = 100, h = 32,
        flags = kHAlignRight + kVAlignCenter })
end

-- The buttons that fit the state: no mode buttons while a request runs, categories only over
-- the service's table, "submit" only with a score to send. Defined before the window is made,
-- which runs it.
function UpdateButtons()
    local state = GetState()
    local localOnly = IsEnabled("hiscorelocal")
    local tables = state == 0 or state == 4
    -- While a request runs or after it failed: the service's title, and no game mode (its arrows
    -- do nothing then).
    EnableWindow("onlinetitle", not tables)
    EnableWindow("gamemode", tables)
    -- The notes beside the service's table have nothing to say before the table is there.
    EnableWindow("rightsmallboard", state == 4)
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
        Window { name = "rightpanel", x = 500, y = 30, w = 270, h = 360,
            Bitmap { name = "rightboard", x = 0, y = 0, image = "ui/hiscore_note.png" },
            Message("info", 18, 18, 234, 180, "hs_info", grey),
            Text { name = "eligibleasterisk", x = 14, y = 210, w = 20, h = 30, label = "#*",
                font = { font, 22, gold } },
            Message("eligible", 34, 210, 218, 130, "hs_eligible", gold),
        },
        -- Beside the service's table, and while a request runs or after it failed.
        Window { name = "rightpanelsmall", x = 500, y = 30, w = 270, h = 360,
            Bitmap { name = "rightsmallboard", x = 0, y = 0, image = "ui/hiscore_note.png" },
            ArrowButton("categoryleft", 16, 16, "left"),
            Text { name = "category", x = 48, y = 16, w = 174, h = 32,
                flags = kPushButtonAlignment, font = { font, 20, gold } },
            ArrowButton("categoryright", 222, 16, "right"),
            Message("congratulations", 18, 66, 234, 100, "hs_congratulations", gold),
            Message("dnq", 18, 66, 234, 100, "hs_dnq"),
            Message("yourrank", 18, 176, 234, 60, ""),
            Message("yourrankglobalinfo", 18, 176, 234, 100, "hs_yourrankglobalinfo", grey),
            Message("rankvalue", 18, 246, 234, 30, ""),
        },
        LabelButton("view", 30, 548, 170, "hs_view"),
        LabelButton("viewlocal", 30, 548, 170, "hs_viewlocal"),
        LabelButton("submit", 220, 548, 170, "hs_submit"),
        LabelButton("privacy", 410, 548, 170, "hs_privacy",
            { command = function() LaunchPrivacyPolicy() end }),
        LabelButton("back", 600, 548, 170, "hs_back", { close = true, cancel = true }),
    },
}
-- Opened by the main menu, over its picture (the menu's kit, menukit.lua, is loaded then).
if MenuBackdrop then
    MenuBackdrop(dialog, true)
end
MakeDialog(dialog)
