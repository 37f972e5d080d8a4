-- The progress dialog, opened by the play screen's "progress" button: the chart of the tribe's 18
-- milestones (each row "element_N" holds the achieved picture "im1" and the not-yet picture "im2"),
-- the ark and its four parts below them, the milestone hint and the treasure hint, the treasure
-- button (placed by the dialog's body on the next ark part while a map is held), the statistics
-- and OK buttons with the chart's key beside them, the second arrow, and the dialog's own
-- tutorial windows, which the tutorial finds as "progress" / "tut_wnd_stuff" from the root. The
-- body (GProgressWindow) fills it once the last line has run.
--
-- The tutorial's arrows point at fixed places of this layout (their tip is the picture's
-- bottom-left pixel): from (100, 100) at the first milestone, from (245, 350) at the OK button,
-- from (245, 425) at the statistics button, and the second arrow from (401, 222) at the treasure
-- button on the first ark part.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kHintTitleFont = { "fonts/default.mvec", 20, kMenuInk }
local kHintFont = { "fonts/default.mvec", 16, kMenuInk }

-- Where each row stands: milestones 1 to 7 on the first line, 8 to 13 on the second, the four
-- ark parts in a line below, the full ark at their right.
local kRows = {
    { 0, 136 }, { 100, 136 }, { 200, 136 }, { 300, 136 }, { 400, 136 }, { 500, 136 }, { 600, 136 },
    { 50, 198 }, { 150, 198 }, { 250, 198 }, { 350, 198 }, { 450, 198 }, { 550, 198 },
    { 590, 260 },
    { 245, 260 }, { 325, 260 }, { 405, 260 }, { 485, 260 },
}

-- The pictures are 64 x 52, the full ark's 128 x 52; the body's hover zones take their size.
local function Milestone(n)
    local picture = string.format("ui/progress/milestone%02d", n)
    local w = 64
    if n == 14 then w = 128 end
    return Window { name = "element_" .. n, x = kRows[n][1], y = kRows[n][2], w = 60 + w, h = 64,
        GImageEx { name = "im1", x = 60, y = 12, w = w, h = 52, image = picture .. ".png" },
        Bitmap { name = "im2", x = 60, y = 12, w = w, h = 52, image = picture .. "_not.png" },
    }
end

-- The chart's key, right of the two buttons and level with them (the tutorial's windows, at
-- (0, 300) in this dialog, end left of it): what a picture in colour, one in grey stone and the
-- question mean.
local kKeyX, kKeyTop, kKeyStep = 440, 398, 41
local function KeyLine(n, line)
    local y = kKeyTop + (n - 1) * kKeyStep
    return Group {
        Bitmap { name = line.label .. "_picture", x = kKeyX, y = y, image = line.image },
        Text { name = line.label, x = kKeyX + 50, y = y, w = 290, h = 32, label = line.label,
            font = kHintFont, flags = kHAlignLeft + kVAlignCenter },
    }
end

MakeDialog {
    name = "progress",
    GProgressWindow { name = "progress_body", x = 0, y = 0, w = 800, h = 600,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/progress/frame.png" },
        Text { name = "title", x = 200, y = 44, w = 400, h = 40, label = "progress_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        Bitmap { name = "question", x = 0, y = 0, w = 64, h = 52, image = "ui/progress/question.png" },
        Milestone(1), Milestone(2), Milestone(3), Milestone(4), Milestone(5), Milestone(6),
        Milestone(7), Milestone(8), Milestone(9), Milestone(10), Milestone(11), Milestone(12),
        Milestone(13), Milestone(14), Milestone(15), Milestone(16), Milestone(17), Milestone(18),
        GameButton({ name = "treasure", x = 310, y = 270, w = 92, h = 104,
            command = function()
                if CanTreasureMapBtnBePressed() then DoModal("scripts/ub_treasure_map.lua") end
            end }, "ui/progress/treasure"),
        GameButton({ name = "progress_wnd_ok_button", x = 135, y = 398, w = 110, h = 40,
            command = function()
                if CanCloseProgressWnd() then OnProgressWndClose(); CloseWindow() end
            end,
            Text { name = "label", w = 110, h = 40, label = "progress_ok", flags = kPushButtonAlignment } },
            "ui/progress/button"),
        GameButton({ name = "stats", x = 135, y = 473, w = 110, h = 40,
            command = function() DoModal("scripts/ub_stats.lua") end,
            Text { name = "label", x = 30, w = 80, h = 40, label = "progress_stats",
                font = { "fonts/default.mvec", 16, kMenuWhite }, flags = kPushButtonAlignment } },
            "ui/progress/stats"),
        KeyLine(1, { image = "ui/progress/key_reached.png", label = "progress_key_reached" }),
        KeyLine(2, { image = "ui/progress/key_waiting.png", label = "progress_key_waiting" }),
        KeyLine(3, { image = "ui/progress/key_hidden.png", label = "progress_key_hidden" }),
        Bitmap { name = "fl_hint_bg_image", x = 0, y = 0, image = "ui/progress/hint.png",
            Text { name = "TitleText", x = 14, y = 10, w = 232, h = 26, label = "#",
                font = kHintTitleFont, flags = kHAlignLeft + kVAlignTop },
            Text { name = "BodyText", x = 14, y = 38, w = 232, h = 74, label = "#",
                font = kHintFont, flags = kHAlignLeft + kVAlignTop },
        },
        Bitmap { name = "fl_hint_treasure_map", x = 0, y = 0, image = "ui/progress/hint_treasure.png",
            Text { name = "BodyText", x = 16, y = 12, w = 268, h = 86, label = "progress_treasure_hint",
                font = kHintFont, flags = kHAlignLeft + kVAlignTop },
        },
        Bitmap { name = "arrow_2nd", x = 401, y = 222, image = "ui/game/tutorial_arrow.png" },
        TutorialStuff(245, 350),
    },
}

-- What the tutorial shows when it asks for it.
EnableWindow("fl_hint_treasure_map", false)
EnableWindow("arrow_2nd", false)
HideTutorialStuff()
PostProgressWindowCreated()
-- Once the tutorial's progress lesson is done the dialog starts with its treasure button off;
-- asking whether the tutorial is over gives the button back when it is (and hides the skip of
-- the dialog's tutorial window), so that the treasure map opens after the tutorial or its Skip.
-- (The play screen binds the question; a dialog shown without one has no tutorial.)
if IsTutOver then
    IsTutOver()
end
