-- The character dialog, the modal "character", opened over the play screen by a double click on a
-- creature or the panel's "character" button: the selected creature's editable name, its age and
-- level, its picture in the portrait frame, the level and health bars, what it is doing, the six
-- toggles of the work it likes best, previous and next creature, and OK. The body
-- (GCharacterWindow) fills it from the world while it is open; OK closes it when the tutorial
-- lets it. The dialog's own tutorial windows lie over the whole screen, where the tutorial finds
-- them as "character" / "tut_wnd_stuff" from the root.
--
-- The tutorial's arrow placed at (460, 410) has its tip (its picture's bottom-left pixel) on the
-- last task toggle; its small window at (0, 20) covers the dialog's top-left corner.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kNameFont = { "fonts/default.mvec", 24, kMenuWhite }
local kLineFont = { "fonts/default.mvec", 18, kMenuInk }

-- The toggles, left to right, with the index "IsChecked" and "SetPrefferedTask" take.
local kTasks = {
    { "breed", 6 }, { "forage", 1 }, { "water", 2 }, { "defend", 3 }, { "build", 4 }, { "doctor", 5 },
}
local kTaskStep = 54
local kTasksX, kTasksY = 40, 378

-- A task toggle: off, chosen, off under the pointer, chosen under the pointer. Choosing it makes
-- the task the creature's favourite; choosing it again leaves the creature free. The command runs
-- as the click lands, while the dialog waits, before the toggle turns: IsChecked still tells how
-- it was. The body sets every toggle from the creature's work on its next refresh.
local function TaskToggle(n)
    local name, index = kTasks[n][1], kTasks[n][2]
    local picture = "ui/character/task_" .. name
    return Button { name = name, x = kTasksX + (n - 1) * kTaskStep, y = kTasksY, type = kToggle,
        graphics = { picture .. ".png", picture .. "_on.png", picture .. "_over.png",
            picture .. "_on_over.png" },
        sound = kClickSound, rolloversound = kRolloverSound,
        command = function()
            if IsChecked(index) then
                SetPrefferedTask(0)
            else
                SetPrefferedTask(index)
            end
        end }
end

-- The socket under toggle n. The body hides the toggles a creature's kind cannot do (a Lion neither
-- breeds nor builds); their sockets stay, empty, so the row keeps its places.
local function TaskSocket(n)
    return Bitmap { name = "socket_" .. kTasks[n][1], x = kTasksX + (n - 1) * kTaskStep, y = kTasksY,
        image = "ui/character/task_socket.png" }
end

-- The level bar: its fill in the colour of the creature's level, its caption inside the bar's
-- window, left of the bar itself (the background leaves it room), so that the caption hides with
-- the bar for a creature without levels. It lines up with the health bar below.
local function LevelBar(y)
    return GTwoImagesProgressBar { name = "ability_bar", x = 250, y = y, MaxValue = 100, Value = 0,
        Background = "ui/character/ability_bar.png", Foreground = "ui/character/level_fill_1.png",
        dX = 94, dY = 4,
        AltFg_1 = "ui/character/level_fill_1.png", AltFg_2 = "ui/character/level_fill_2.png",
        AltFg_3 = "ui/character/level_fill_3.png", AltFg_4 = "ui/character/level_fill_4.png",
        Text { name = "character_ability", x = 0, y = 0, w = 85, h = 20, label = "character_ability",
            font = kLineFont, flags = kHAlignLeft + kVAlignCenter } }
end

-- A caption left of a bar.
local function Caption(label, y)
    return Text { name = label, x = 250, y = y, w = 85, h = 20, label = label, font = kLineFont,
        flags = kHAlignLeft + kVAlignCenter }
end

MakeDialog {
    name = "character",
    GCharacterWindow { name = "character_window", x = 100, y = 70, w = 600, h = 460,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/character/frame.png" },
        TextEdit { name = "name", x = 160, y = 28, w = 280, h = 32, label = "#", font = kNameFont,
            flags = kHAlignCenter + kVAlignCenter },
        Bitmap { name = "portrait_back", x = 42, y = 92, image = "ui/character/portrait_back.png" },
        GCharacterPicWindow { name = "picture", x = 42, y = 92, w = 172, h = 202 },
        Bitmap { name = "portrait_frame", x = 30, y = 80, image = "ui/character/portrait_frame.png" },
        Text { name = "age", x = 250, y = 84, w = 320, h = 26, label = "#", font = kLineFont,
            flags = kHAlignLeft + kVAlignCenter },
        LevelBar(122),
        Caption("character_health", 154),
        GTwoImagesProgressBar { name = "health_bar", x = 340, y = 154, MaxValue = 100, Value = 0,
            Background = "ui/character/health_bar.png", Foreground = "ui/character/health_fill.png",
            dX = 4, dY = 4 },
        Text { name = "task_str", x = 250, y = 190, w = 320, h = 80, label = "#", font = kLineFont,
            flags = kHAlignLeft + kVAlignTop },
        GameButton({ name = "previous", x = 250, y = 290,
            command = function() SelectPreviousCreature() end }, "ui/character/previous"),
        GameButton({ name = "next", x = 296, y = 290,
            command = function() SelectNextCreature() end }, "ui/character/next"),
        Text { name = "character_tasks", x = kTasksX, y = kTasksY - 30, w = 320, h = 26,
            label = "character_tasks", font = kLineFont, flags = kHAlignLeft + kVAlignCenter },
        TaskSocket(1), TaskSocket(2), TaskSocket(3), TaskSocket(4), TaskSocket(5), TaskSocket(6),
        TaskToggle(1), TaskToggle(2), TaskToggle(3), TaskToggle(4), TaskToggle(5), TaskToggle(6),
        KitButton({ name = "char_wnd_ok_button", x = 420, y = 388, label = "character_ok", cancel = true,
            command = function()
                if CanCloseCharWnd() then
                    OnCharWndClose()
                    CloseWindow()
                end
            end }),
    },
    TutorialStuff(460, 410),
}

HideTutorialStuff()
