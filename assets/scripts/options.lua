-- The options dialog: full screen and mute, the effects and music volumes (sliders with minus
-- and plus buttons), the game's speed or pause, and the skill. The options window shows the
-- current player's settings when it opens and sets the volumes while a slider moves; the boxes
-- and buttons change the settings at once, and Done (also Enter and Escape) stores the volumes
-- and closes. During a game the speed buttons also tell the running world.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local function ToggleFullScreenBox()
    -- The box has switched itself; a display that would not switch puts it back.
    if not ToggleFullScreen() then
        SetButtonToggleState("fullscreen", not GetButtonToggleState("fullscreen"))
    end
end

-- 0 slow, 1 normal, 2 fast, 4 the pause.
local function Speed(level)
    return function()
        SetCurrentGameSpeed(level)
        if SetCurrentGameSpeedLevel then
            if level == 4 then
                if SetGamePausedInstantly then
                    SetGamePausedInstantly()
                end
            else
                SetCurrentGameSpeedLevel(level)
            end
        end
    end
end

local function Done()
    SaveVolumes()
    CloseWindow("done")
end

local kSliderLeft, kSliderWidth = 270, 200
local function VolumeRow(y, label, slider, slide)
    return Group {
        Text { name = slider .. "_label", x = 30, y = y, w = 180, h = 32, label = label,
            flags = kHAlignLeft + kVAlignCenter },
        Button { name = slider .. "_minus", x = 220, y = y, graphics = { "ui/minus.png",
            "ui/minus_down.png", "ui/minus_over.png" }, command = function() slide(0) end },
        Slider { name = slider, x = kSliderLeft, y = y + 4, w = kSliderWidth, hslider = true,
            railtop = "ui/rail_end.png", railmid = "ui/rail.png", railbot = "ui/rail_end.png",
            sliderimage = "ui/thumb.png", sliderrollimage = "ui/thumb_over.png" },
        Button { name = slider .. "_plus", x = kSliderLeft + kSliderWidth + 10, y = y,
            graphics = { "ui/plus.png", "ui/plus_down.png", "ui/plus_over.png" },
            command = function() slide(1) end },
    }
end

MakeDialog(MenuBackdrop({
    OptionsWindow { name = "options", x = kCenter, y = kCenter, w = kPanelWidth, h = kPanelHeight,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/panel.png" },
        Text { name = "title", x = 0, y = 16, w = kPanelWidth, h = 40, label = "options_title",
            flags = kHAlignCenter + kVAlignCenter, font = kMenuTitleFont },
        CheckButton({ name = "fullscreen", x = 30, y = 70, type = kToggle,
            label = "options_fullscreen", command = ToggleFullScreenBox }, 250),
        CheckButton({ name = "mutebox", x = 290, y = 70, type = kToggle,
            label = "options_mute", command = function() ToggleSoundMute() end }, 250),
        VolumeRow(120, "options_sound", "sfxlevelslider", function(d) SlideSoundLevel(d) end),
        VolumeRow(164, "options_music", "musiclevelslider", function(d) SlideMusicLevel(d) end),
        Text { name = "speed_label", x = 30, y = 214, w = 500, h = 30, label = "options_speed",
            flags = kHAlignLeft + kVAlignCenter },
        BeginGroup(),
        CheckButton({ name = "speed_slow", x = 30, y = 248, type = kRadio,
            label = "options_speed_slow", command = Speed(0) }, 120),
        CheckButton({ name = "speed_normal", x = 155, y = 248, type = kRadio,
            label = "options_speed_normal", command = Speed(1) }, 125),
        CheckButton({ name = "speed_fast", x = 285, y = 248, type = kRadio,
            label = "options_speed_fast", command = Speed(2) }, 120),
        CheckButton({ name = "game_pause", x = 410, y = 248, type = kRadio,
            label = "options_pause", command = Speed(4) }, 130),
        Text { name = "skill_label", x = 30, y = 292, w = 500, h = 30, label = "options_skill",
            flags = kHAlignLeft + kVAlignCenter },
        BeginGroup(),
        CheckButton({ name = "skill_easy", x = 30, y = 326, type = kRadio,
            label = "options_skill_easy", command = function() SetCurrentGameSkillLevel(1) end }, 240),
        CheckButton({ name = "skill_normal", x = 290, y = 326, type = kRadio,
            label = "options_skill_normal", command = function() SetCurrentGameSkillLevel(0) end }, 240),
        BeginGroup(),
        SmallButton { name = "done", x = (kPanelWidth - kSmallButtonWidth) / 2, y = 380,
            default = true, cancel = true, label = "options_done", command = Done },
    },
}))
