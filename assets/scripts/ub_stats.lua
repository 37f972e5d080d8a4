-- The statistics dialog, opened from the progress dialog: eleven rows "element_1" to
-- "element_11", each an icon, a caption and the text "Value" that the body (GStatsWindow) fills
-- from the world when the dialog opens. Close (or Escape) closes it.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kRowFont = { "fonts/default.mvec", 20, kMenuInk }
local kCaptions = {
    "stats_achievements", "stats_total_time", "stats_real_time", "stats_max_population",
    "stats_members_created", "stats_giraffes", "stats_elephants", "stats_zebras", "stats_lions",
    "stats_gorillas", "stats_devolutions",
}

local function Row(n)
    return Window { name = "element_" .. n, x = 60, y = 86 + (n - 1) * 30, w = 360, h = 30,
        Bitmap { name = "icon", x = 0, y = 0, image = string.format("ui/stats/icon%02d.png", n) },
        Text { name = "caption", x = 36, y = 0, w = 220, h = 30, label = kCaptions[n], font = kRowFont,
            flags = kHAlignLeft + kVAlignCenter },
        Text { name = "Value", x = 256, y = 0, w = 104, h = 30, label = "#", font = kRowFont,
            flags = kHAlignRight + kVAlignCenter },
    }
end

MakeDialog {
    name = "stats",
    Window { name = "panel", x = kCenter, y = kCenter, w = 480, h = 480,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/stats/frame.png" },
        Text { name = "title", x = 40, y = 30, w = 400, h = 40, label = "stats_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        GStatsWindow { name = "stats_body", x = 0, y = 0, w = 480, h = 420,
            Row(1), Row(2), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8), Row(9), Row(10), Row(11),
        },
        SmallButton { name = "close", x = 180, y = 420, label = "stats_close", cancel = true,
            command = function() CloseWindow() end },
    },
}
