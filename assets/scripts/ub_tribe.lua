-- The tribe dialog, opened by the play screen's "tribe" button: the tribe a page of nine creatures
-- at a time, sorted by age, ability or kind. Its body (GTribeWindow) is "tribe_window", in a frame
-- of the dialog's modal: the play screen finds it by that name to rebuild the list when the tribe
-- changes, and the body finds the play screen from the screen above the modal. The nine rows
-- "character_info_0" to "character_info_8" are creature rows (GCharacterInfoElement) with their
-- picture, name, age and level, level and health bars and task; the body gives each its creature.
-- A click on a row selects the creature and moves the view to it, a double click opens the
-- character dialog in this dialog's place. The three sort toggles are one radio group; the page
-- buttons and the slider page through the list. Close (or Escape) closes it.
--
-- The modal keeps the name of this file (the character dialog replaces its windows).
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kRowFont = { "fonts/default.mvec", 16, kMenuInk }
local kLabelFont = { "fonts/default.mvec", 18, kMenuInk }
local kRowHeight = 44

local function Row(n)
    return GCharacterInfoElement { name = "character_info_" .. n, x = 0, y = n * kRowHeight,
        w = 560, h = kRowHeight,
        Bitmap { name = "back", x = 0, y = 0, image = "ui/tribe/row.png" },
        -- Lower than a creature: moved down, it shows its head and shoulders, not its feet.
        GCharacterPicWindow { name = "picture", x = 4, y = 2, w = 48, h = 40, characterY = 36 },
        Text { name = "name", x = 60, y = 2, w = 170, h = 20, label = "#", font = kRowFont,
            flags = kHAlignLeft + kVAlignCenter },
        Text { name = "age", x = 60, y = 22, w = 170, h = 20, label = "#", font = kRowFont,
            flags = kHAlignLeft + kVAlignCenter },
        GTwoImagesProgressBar { name = "ability_bar", x = 236, y = 2, dX = 4, dY = 4,
            Background = "ui/character/level_bar.png", Foreground = "ui/character/level_fill_1.png",
            AltFg_1 = "ui/character/level_fill_1.png", AltFg_2 = "ui/character/level_fill_2.png",
            AltFg_3 = "ui/character/level_fill_3.png", AltFg_4 = "ui/character/level_fill_4.png" },
        GTwoImagesProgressBar { name = "health_bar", x = 236, y = 22, dX = 4, dY = 4,
            Background = "ui/character/health_bar.png", Foreground = "ui/character/health_fill.png" },
        Text { name = "task_str", x = 404, y = 2, w = 150, h = 40, label = "#", font = kRowFont,
            flags = kHAlignLeft + kVAlignCenter },
    }
end

-- The sort toggles' pictures: off, on, and the two under the pointer.
local kSortImages = {
    age = { "ui/tribe/sort_age.png", "ui/tribe/sort_age_on.png", "ui/tribe/sort_age_over.png",
        "ui/tribe/sort_age_on_over.png" },
    ability = { "ui/tribe/sort_ability.png", "ui/tribe/sort_ability_on.png",
        "ui/tribe/sort_ability_over.png", "ui/tribe/sort_ability_on_over.png" },
    type = { "ui/tribe/sort_type.png", "ui/tribe/sort_type_on.png", "ui/tribe/sort_type_over.png",
        "ui/tribe/sort_type_on_over.png" },
}

-- A sort toggle of the radio group with its label at its right.
local function SortToggle(name, x, order, label)
    return Group {
        Button { name = name .. "_sort", x = x, y = 0, type = kRadio, graphics = kSortImages[name],
            sound = kClickSound, rolloversound = kRolloverSound,
            -- A button with a command in a dialog does not switch itself: the script does.
            command = function()
                SetSortingOrder(order)
                for _, other in ipairs({ "age", "ability", "type" }) do
                    SetButtonToggleState(other .. "_sort", other == name)
                end
            end },
        Text { name = name .. "_label", x = x + 50, y = 0, w = 90, h = 44, label = label,
            font = kLabelFont, flags = kHAlignLeft + kVAlignCenter },
    }
end

MakeDialog {
    Window { name = "tribe_frame", x = kCenter, y = kCenter, w = 680, h = 580,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/tribe/frame.png" },
        Text { name = "title", x = 180, y = 26, w = 320, h = 36, label = "tribe_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        GTribeWindow { name = "tribe_window", x = 0, y = 0, w = 680, h = 580,
            Text { name = "sort_label", x = 40, y = 62, w = 100, h = 44, label = "tribe_sort_by",
                font = kLabelFont, flags = kHAlignLeft + kVAlignCenter },
            -- The toggles alone in their window: the radio group ends with them.
            Window { name = "sort_toggles", x = 0, y = 62, w = 680, h = 44,
                BeginGroup(),
                SortToggle("age", 150, 1, "tribe_sort_age"),
                SortToggle("ability", 300, 2, "tribe_sort_ability"),
                SortToggle("type", 450, 3, "tribe_sort_type"),
            },
            Window { name = "character_info_area", x = 40, y = 112, w = 560, h = 9 * kRowHeight,
                Row(0), Row(1), Row(2), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8),
            },
            KitScrollButton({ name = "page_up", x = 611, y = 112,
                command = function() SlideCreatures(0) end }, "up"),
            KitSlider { name = "slider", x = 614, y = 148, w = 26, h = 324 },
            KitScrollButton({ name = "page_down", x = 611, y = 476,
                command = function() SlideCreatures(1) end }, "down"),
            KitButton({ name = "close", x = (680 - kKitButtonSizes.button[1]) / 2, y = 522,
                label = "tribe_close", cancel = true, command = function() CloseWindow() end }),
        },
    },
}
