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

-- The size of the dialogs' panel picture (ui/panel.png).
kPanelWidth, kPanelHeight = 560, 440

-- The widget kit's push buttons (ui/kit/), for the game's own dialogs: "wide" (220 x 44),
-- "normal" (150 x 40) and "narrow" (100 x 36), each with the interface's click and rollover
-- sounds, and a label from the string table.
kKitButtonSizes = { wide = { 220, 44 }, normal = { 150, 40 }, narrow = { 100, 36 } }
kKitClickSound = "audio/sfx/ui_click.ogg"
kKitRolloverSound = "audio/sfx/ui_rollover.ogg"

function KitButton(t, width)
    width = width or "normal"
    local size = kKitButtonSizes[width]
    local picture = "ui/kit/button"
    if width ~= "normal" then
        picture = picture .. "_" .. width
    end
    t.sound = kKitClickSound
    t.rolloversound = kKitRolloverSound
    return MenuButton(t, { picture .. ".png", picture .. "_pressed.png", picture .. "_over.png" },
        size[1], size[2])
end
