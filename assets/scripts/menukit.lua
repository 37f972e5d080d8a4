-- What the menu dialogs share: the fonts, the pictures (drawn by tools/uigen into the built game
-- folder), the makers of their buttons and check boxes, and the panels' size. Each dialog runs
-- it first with dofile.
kMenuWhite = { 1, 1, 1, 1 }
kMenuInk = { 0.12, 0.10, 0.08, 1 }
kMenuError = { 1, 0.55, 0.45, 1 }
kMenuFont = { "fonts/default.mvec", 22, kMenuWhite }
kMenuTitleFont = { "fonts/default.mvec", 30, kMenuWhite }
kMenuFieldFont = { "fonts/default.mvec", 22, kMenuInk }

-- Push buttons: normal, pressed, under the pointer.
kMenuButtonImages = { "ui/menu_button.png", "ui/menu_button_down.png", "ui/menu_button_over.png" }
kSmallButtonImages = { "ui/small_button.png", "ui/small_button_down.png", "ui/small_button_over.png" }
-- Check boxes and radio buttons: off, on, off under the pointer, on under the pointer.
kCheckImages = { "ui/check_off.png", "ui/check_on.png", "ui/check_off_over.png", "ui/check_on_over.png" }
kMenuButtonWidth, kMenuButtonHeight = 240, 44
kSmallButtonWidth, kSmallButtonHeight = 120, 40
kCheckSize = 28

-- A push button with a label from the string table.
function MenuButton(t, images, w, h)
    t.graphics = images or kMenuButtonImages
    local label = Text { name = "label", x = 0, y = 0, w = w or kMenuButtonWidth,
        h = h or kMenuButtonHeight, label = t.label, flags = kPushButtonAlignment }
    t.label = nil
    table.insert(t, label)
    return Button(t)
end

function SmallButton(t)
    return MenuButton(t, kSmallButtonImages, kSmallButtonWidth, kSmallButtonHeight)
end

-- The widget kit's slider (ui/kit/: its rail and thumb), upright unless t says hslider.
function KitSlider(t)
    t.railtop, t.railmid, t.railbot = "ui/kit/slider_rail_end.png", "ui/kit/slider_rail.png",
        "ui/kit/slider_rail_end.png"
    t.sliderimage, t.sliderrollimage = "ui/kit/slider_thumb.png", "ui/kit/slider_thumb_over.png"
    if t.hslider == nil then t.hslider = false end
    return Slider(t)
end


-- A check box or a radio button (t.type) with its label to the right, w wide in all.
function CheckButton(t, w)
    t.graphics = kCheckImages
    local label = Text { name = "label", x = kCheckSize + 8, y = 0, w = (w or 260) - kCheckSize - 8,
        h = kCheckSize, label = t.label, flags = kRadioButtonAlignment }
    t.label = nil
    table.insert(t, label)
    -- The button takes its label in: a click on the label checks it too.
    table.insert(t, FitToChildren())
    return Button(t)
end

-- The main menu's picture behind a dialog the menu opened (the main loop sets gMenuBackdrop while
-- it shows one), inserted as the first children of the dialog's table t; with shade, under a dark
-- veil that keeps a page of plain text readable. Elsewhere (options over the play screen) the
-- dialog stands over what is already there.
function MenuBackdrop(t, shade)
    if gMenuBackdrop then
        if shade then
            table.insert(t, 1, Bitmap { name = "menu_shade", x = 0, y = 0, image = "ui/menu_shade.png" })
        end
        table.insert(t, 1, Bitmap { name = "menu_backdrop", x = 0, y = 0, image = "ui/menu_background.png" })
    end
    return t
end

-- The size of the dialogs' panel picture (ui/panel.png).
kPanelWidth, kPanelHeight = 560, 440

-- The game's own dialogs (the play screen and the dialogs over it): their buttons click and roll
-- over with the interface's two sounds.
kClickSound = "audio/sfx/ui_click.ogg"
kRolloverSound = "audio/sfx/ui_rollover.ogg"

-- A game button (GButtonEx) with the three pictures PICTURE.png, PICTURE_pressed.png and
-- PICTURE_over.png.
function GameButton(t, picture)
    t.graphics = { picture .. ".png", picture .. "_pressed.png", picture .. "_over.png" }
    t.sound = kClickSound
    t.rolloversound = kRolloverSound
    return GButtonEx(t)
end

-- A button of the widget kit (ui/kit/): "button_narrow" (100 x 36), "button" (150 x 40) or
-- "button_wide" (220 x 44), with its label from the string table.
kKitButtonSizes = { button_narrow = { 100, 36 }, button = { 150, 40 }, button_wide = { 220, 44 } }
function KitButton(t, kind)
    kind = kind or "button"
    local size = kKitButtonSizes[kind]
    table.insert(t, Text { name = "label", x = 0, y = 0, w = size[1], h = size[2], label = t.label,
        flags = kPushButtonAlignment })
    t.label = nil
    return GameButton(t, "ui/kit/" .. kind)
end

-- The widget kit's scroll button (32 x 32, a game button), its arrow "up" or "down".
function KitScrollButton(t, arrow)
    return GameButton(t, "ui/kit/scroll_" .. arrow)
end

-- The tutorial's windows, which the play screen, the character dialog and the progress dialog each
-- hold: their font, "skip", and the container "tut_wnd_stuff".
kTutorialFont = { "fonts/default.mvec", 18, kMenuInk }

-- The "skip" button (ui/game/skip.png, 96 x 26) that leaves the tutorial.
kSkipWidth, kSkipHeight = 96, 26
function SkipButton(x, y)
    return GameButton({ name = "skip", x = x, y = y,
        command = function() TutorialWindow_OnSkipButtonPress() end,
        Text { name = "label", x = 0, y = 0, w = kSkipWidth, h = kSkipHeight, label = "tutorial_skip",
            font = kTutorialFont, flags = kPushButtonAlignment },
    }, "ui/game/skip")
end

-- A tutorial window: its picture, the step's text, "ok" and "skip"; hidden until a step shows it.
local function TutorialWindow(name, picture, w, h)
    return Bitmap { name = name, x = 180, y = 20, image = picture,
        Text { name = "TutorialText", x = 24, y = 18, w = w - 48, h = h - 72, label = "#",
            font = kTutorialFont, flags = kHAlignLeft + kVAlignTop },
        KitButton({ name = "ok", x = w - 124, y = h - 48, label = "tutorial_ok",
            command = function() TutorialWindow_OnOkButtonPress() end }, "button_narrow"),
        SkipButton(24, h - 40),
    }
end

-- The tutorial's container "tut_wnd_stuff", over the whole screen: the large and the small
-- tutorial window and the arrow (ui/game/tutorial_arrow.png, its tip the bottom-left pixel),
-- first at (arrowX, arrowY). Its windows start hidden: HideTutorialStuff() after the dialog.
function TutorialStuff(arrowX, arrowY)
    return Window { name = "tut_wnd_stuff", x = 0, y = 0, w = 800, h = 600,
        TutorialWindow("TutorialWindow", "ui/game/tutorial_window.png", 440, 140),
        TutorialWindow("TutorialWindowSmall", "ui/game/tutorial_window_small.png", 300, 150),
        Bitmap { name = "arrow", x = arrowX or 0, y = arrowY or 0, image = "ui/game/tutorial_arrow.png" },
    }
end

function HideTutorialStuff()
    EnableWindow("TutorialWindow", false)
    EnableWindow("TutorialWindowSmall", false)
    EnableWindow("arrow", false)
end
