-- The game screen, the modal "game": the game window (GGameWindow) holding the play screen
-- "game_area" (GGameAreaWindow), which draws and runs the world, with its status panel, the
-- counters' hover hint, the three event icons and the loading window; and beside it the edge
-- scroller "game_area_scroller" with its four arrows, the tutorial's windows "tut_wnd_stuff" and
-- the tutorial's "skip". The last line starts the game (a saved world, or a new one).
--
-- Fixed places the program relies on, in screen pixels:
-- - the water and food bars lie on the counters (210, 555)-(350, 590) and (370, 555)-(515, 587),
--   where the pointer shows their hover hint;
-- - the panel buttons where the scroller does not scroll: "character" in (737, 548)-(797, 583),
--   "map" and "hint" side by side in (86, 560)-(190, 598), the others clear of the panel's
--   scrolling corners;
-- - the tutorial arrow's tip is its picture's bottom-left pixel, so the arrow placed at
--   (200, 547), (195, 507) and (740, 507) touches "map", "progress" and "character";
-- - the event icons at (20, 20), 56 x 69; "skip" inside (680, 0)-(780, 28); the tutorial windows
--   where the steps move them, (180, 20), (0, 300) and (0, 320), stay above the panel.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kLineFont = { "fonts/default.mvec", 14, kMenuInk }
local kCountFont = { "fonts/default.mvec", 20, kMenuWhite }
local kHintFont = { "fonts/default.mvec", 16, kMenuInk }
local kCheatFont = { "fonts/default.mvec", 16, kMenuWhite }

-- Edge scrolling, shared by the play screen and its scroller: the view speeds up by 1.5 pixels a
-- tick to at most 12, and coasts to a stop over about a third of a second. The follow margins
-- keep a creature that is followed inside the middle 400 x 220 of the 800 x 500 view.
local kScroll = { coeff = 0.25, maxVel = 12, accel = 1.5, friction = 0.82 }

-- A dialog opened by a panel button: the panel buttons wait while it is open.
local function Open(file)
    return function()
        SetPanelButtonsEnabled(false)
        DoModal(file)
        SetPanelButtonsEnabled(true)
    end
end

-- The character dialog, as a double click on a creature opens it.
local function OpenCharacter()
    SetPanelButtonsEnabled(false)
    PreCharWndOpen()
    DoModal("scripts/ub_character.lua")
    PostCharWndClose()
    SetFocus("game_area")
    SetPanelButtonsEnabled(true)
end

-- A panel button (52 x 35: normal, pressed, under the pointer; the program greys the first when
-- the button is disabled). Its empty label lets the program dim it too.
local function PanelButton(name, x, y, command)
    return GameButton({ name = name, x = x, y = y, command = command,
        Text { name = "label", x = 0, y = 0, w = 52, h = 35, label = "#" },
    }, "ui/game/button_" .. name)
end

-- A food or water bar: the counter's background, the fill cut to the value, the value's text.
local function StoreBar(name, x, y)
    return GTwoImagesProgressBar { name = name, x = x, y = y, MaxValue = 100, Value = 0,
        Background = "ui/game/bar_background.png", Foreground = "ui/game/" .. name .. ".png",
        dX = 5, dY = 5, ValueTextVisible = 1 }
end

local function ScrollArrow(name, x, y, turns)
    local t = { name = name, x = x, y = y, image = "ui/game/scroll_arrow.png" }
    for key, value in pairs(turns) do
        t[key] = value
    end
    return GImageEx(t)
end

-- The developers' panel (cheat mode only): a jump of the world's clock by the ticks typed in, and
-- the tribe's stores. The key C shows and hides it.
local function CheatsPanel()
    return GCheatsWindow { name = "cheats", x = 560, y = 60, w = 220, h = 130,
        Text { name = "cheats_title", x = 10, y = 6, w = 200, h = 22, label = "cheats_title",
            font = kCheatFont, flags = kHAlignLeft + kVAlignCenter },
        TextEdit { name = "time_text", x = 10, y = 32, w = 90, h = 26, label = "#0", font = kCheatFont },
        KitButton({ name = "cheats_jump", x = 110, y = 27, label = "cheats_jump",
            command = function() EnableCheat(0) end }, "button_narrow"),
        Text { name = "cheats_stores", x = 10, y = 70, w = 200, h = 50, label = "#",
            font = kCheatFont, flags = kHAlignLeft + kVAlignTop },
    }
end

function OnCheatTimer()
    SetLabel("cheats_stores", GetString("cheats_food") .. " " .. GetFoodNum() .. "\n" ..
        GetString("cheats_water") .. " " .. GetWaterNum())
end

local gameWindow = { name = "game_window", x = 0, y = 0, w = 800, h = 600,
    GGameAreaWindow { name = "game_area", x = 0, y = 0, w = 800, h = 600,
        game_area_w = 800, game_area_h = 500,
        hscroll_border = 40, vscroll_border = 40, v2scroll_border = 10,
        hfollow_border = 200, vfollow_border = 140,
        scroll_coeff = kScroll.coeff, scroll_max_vel = kScroll.maxVel,
        scroll_accel = kScroll.accel, scroll_friction = kScroll.friction,
        scroll_draw_borders = true,

        -- A saved world catches up on the time it was away behind this bar; it hides itself. The
        -- world is drawn only once it runs, so the bar stands on the island's picture over the
        -- play area (it stood on a black screen); the status panel draws over the picture's foot.
        GLoadingWnd { name = "loading", x = 0, y = 0, w = 800, h = 500,
            Bitmap { name = "loading_picture", x = 0, y = 0, image = "ui/title.png" },
            Text { name = "loading_title", x = 200, y = 208, w = 400, h = 30, label = "game_loading",
                font = kMenuFieldFont, flags = kHAlignCenter + kVAlignCenter },
            GTwoImagesProgressBar { name = "progress_bar", x = 200, y = 246, MaxValue = 500, Value = 0,
                Background = "ui/kit/progress_bar.png", Foreground = "ui/kit/progress_fill.png" },
        },
        -- The status panel, the screen's last 100 rows (positions inside it below).
        Bitmap { name = "bottompanel", x = 0, y = 500, image = "ui/game/bottom_panel.png",
            Text { name = "selected_creature_info", x = 200, y = 13, w = 420, h = 15, label = "#",
                font = kLineFont, flags = kHAlignLeft + kVAlignCenter },
            Text { name = "message_info", x = 200, y = 27, w = 420, h = 15, label = "#",
                font = kLineFont, flags = kHAlignLeft + kVAlignCenter },
            Text { name = "population", x = 528, y = 60, w = 64, h = 24, label = "#",
                font = kCountFont, flags = kHAlignCenter + kVAlignCenter },
            StoreBar("water_bar", 210, 57),
            StoreBar("food_bar", 372, 56),
            Bitmap { name = "panel_water_none", x = 248, y = 44, image = "ui/game/panel_water_none.png" },
            Bitmap { name = "panel_food_none", x = 410, y = 44, image = "ui/game/panel_food_none.png" },
            PanelButton("progress", 138, 21, Open("scripts/ub_progress.lua")),
            PanelButton("map", 138, 63, function() OnOpenMapWindow() end),
            PanelButton("hint", 86, 63, function() OnHintButtonPressed() end),
            PanelButton("tribe", 604, 55, Open("scripts/ub_tribe.lua")),
            PanelButton("history", 664, 55, Open("scripts/ub_history.lua")),
            PanelButton("character", 737, 48, OpenCharacter),
        },
        -- "Water: N" or "Food: N" over the counter under the pointer.
        Bitmap { name = "foodwater_hint_bg_image", x = 0, y = 0, image = "ui/game/hint_background.png",
            Text { name = "BodyText", x = 8, y = 4, w = 134, h = 32, label = "#",
                font = kHintFont, flags = kHAlignCenter + kVAlignCenter },
        },
        GImageEx { name = "hyena", x = 20, y = 20, image = "ui/game/icon_hyena.png" },
        GImageEx { name = "icon_disease", x = 20, y = 20, image = "ui/game/icon_disease.png" },
        GImageEx { name = "icon_birth", x = 20, y = 20, image = "ui/game/icon_birth.png" },
    },
    -- Over the play area: it scrolls the view while the pointer rests near an edge, away from
    -- the panel's buttons.
    GGameAreaScrollerWindow { name = "game_area_scroller", x = 0, y = 0, w = 800, h = 600,
        borders = { left = 40, top = 40, right = 40, bottom = 10 },
        scroll_coeff = kScroll.coeff, scroll_max_vel = kScroll.maxVel,
        scroll_accel = kScroll.accel, scroll_friction = kScroll.friction,
        scroll_draw_borders = true,
        ScrollArrow("ScrollArrowUp", 380, 8, {}),
        ScrollArrow("ScrollArrowDown", 380, 452, { vflip = true }),
        ScrollArrow("ScrollArrowLeft", 8, 230, { rotate = true, hflip = true, vflip = true }),
        ScrollArrow("ScrollArrowRight", 752, 230, { rotate = true }),
    },
    TutorialStuff(200, 547),
    -- The tutorial's own "skip", top right.
    SkipButton(682, 1),
}
local cheatMode = GetConfig(kCheatMode, "0") == "1"
local cheatsShown = false
if cheatMode then
    table.insert(gameWindow, CheatsPanel())
    table.insert(gameWindow, Button { name = "cheats_key", x = 0, y = 0, w = 1, h = 1,
        command = function()
            cheatsShown = not cheatsShown
            EnableWindow("cheats", cheatsShown)
        end })
end

MakeDialog {
    name = "game",
    GGameWindow(gameWindow),
}

-- Shown when the tutorial or the world asks for them.
HideTutorialStuff()
EnableWindow("skip", false)
if cheatMode then
    EnableWindow("cheats", false)
    EnableWindow("cheats_key", false)
    RegisterHotkey("C", "cheats_key")
end
-- No world could be made (the save and the main file are damaged): the player is told, and the
-- screen closes back to the menu without saving.
if PostGameAreaWindowCreated() == false then
    DisplayDialog({ "scripts/notice.lua", text = "world_damaged_text" })
    CloseWindow()
end
