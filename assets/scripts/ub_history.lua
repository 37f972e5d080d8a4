-- The history dialog, opened by the play screen's "history" button: the world's history records in
-- seven rows "element_0" to "element_6", each its time ("Time"), what happened ("Name") and the
-- story ("Text"), which the body (GHistoryWindow) fills. The up and down buttons and the slider
-- move one entry at a time; the toggle "revert" shows the oldest entry first instead of the newest
-- and keeps the choice for the player, and the text beside it names the order the rows show.
-- Close (or Escape) closes it.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kTimeFont = { "fonts/default.mvec", 15, kMenuInk }
local kNameFont = { "fonts/default.mvec", 17, kMenuInk }
local kTextFont = { "fonts/default.mvec", 15, kMenuInk }
local kLabelFont = { "fonts/default.mvec", 18, kMenuInk }
local kRowHeight = 54

-- The order the rows show, the oldest first when true: the toggle's picture and the text beside it.
-- A button with a command in a dialog does not switch itself, so the script does it.
local gOldestFirst = false
local function ShowHistoryOrder(oldest)
    gOldestFirst = oldest
    SetButtonToggleState("revert", oldest)
    SetLabel("revert_label", GetString(oldest and "history_oldest_first" or "history_newest_first"))
end

local function Row(n)
    return Window { name = "element_" .. n, x = 0, y = n * kRowHeight, w = 560, h = kRowHeight,
        Bitmap { name = "back", x = 0, y = 0, image = "ui/history/row.png" },
        Text { name = "Time", x = 12, y = 4, w = 164, h = 22, label = "#", font = kTimeFont,
            flags = kHAlignCenter + kVAlignCenter },
        Text { name = "Name", x = 190, y = 4, w = 356, h = 22, label = "#", font = kNameFont,
            flags = kHAlignLeft + kVAlignCenter },
        Text { name = "Text", x = 12, y = 27, w = 536, h = 24, label = "#", font = kTextFont,
            flags = kHAlignLeft + kVAlignCenter },
    }
end

MakeDialog {
    name = "history",
    Window { name = "history_frame", x = kCenter, y = kCenter, w = 680, h = 560,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/history/frame.png" },
        Text { name = "title", x = 180, y = 26, w = 320, h = 36, label = "history_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        GHistoryWindow { name = "history_body", x = 0, y = 0, w = 680, h = 560,
            Button { name = "revert", x = 40, y = 62, type = kToggle,
                graphics = { "ui/history/revert.png", "ui/history/revert_on.png",
                    "ui/history/revert_over.png", "ui/history/revert_on_over.png" },
                sound = kClickSound, rolloversound = kRolloverSound,
                command = function()
                    ToggleDirection()
                    ShowHistoryOrder(not gOldestFirst)
                end },
            Text { name = "revert_label", x = 92, y = 62, w = 300, h = 44, label = "history_newest_first",
                font = kLabelFont, flags = kHAlignLeft + kVAlignCenter },
            Window { name = "entries", x = 40, y = 110, w = 560, h = 7 * kRowHeight,
                Row(0), Row(1), Row(2), Row(3), Row(4), Row(5), Row(6),
            },
            KitScrollButton({ name = "up", x = 611, y = 110,
                command = function() SlideHistoryList(0) end }, "up"),
            KitSlider { name = "slider", x = 614, y = 146, w = 26, h = 306 },
            KitScrollButton({ name = "down", x = 611, y = 456,
                command = function() SlideHistoryList(1) end }, "down"),
            KitButton({ name = "close", x = (680 - kKitButtonSizes.button[1]) / 2, y = 502,
                label = "history_close", cancel = true, command = function() CloseWindow() end }),
        },
    },
}

ShowHistoryOrder(GetButtonToggleState("revert"))
