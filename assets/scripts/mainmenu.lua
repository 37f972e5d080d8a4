-- The main menu: the menu picture, the title sign, the greeting (hidden until the menu window
-- greets the player), the maker's mark and the partner's button in the lower corners, and the
-- menu's buttons. The menu answers what the player chose, through ModalReturn, and closes:
-- "continue", "newgame", "players", "options", "hiscores", "credits" or "quit". The main loop acts
-- on the answer and shows the menu again.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local function Answer(answer)
    return function()
        CloseWindow(answer)
    end
end

-- A new tribe replaces a saved one only once the player agrees.
local function NewTribe()
    if IsFirstGame() == 0 and DisplayDialog({ "scripts/yesno.lua", text = "menu_newgame_question" }) ~= "yes" then
        return
    end
    CloseWindow("newgame")
end

local partnerLink = GetString("partner_link")
local hasPartner = partnerLink ~= "" and partnerLink ~= "#####"

local buttons = {}
local top = 200
local function Add(t)
    t.x = (800 - kMenuButtonWidth) / 2
    t.y = top + 52 * table.getn(buttons)
    table.insert(buttons, MenuButton(t))
end
if IsFirstGame() == 0 then
    Add { name = "continue", label = "menu_continue", command = Answer("continue") }
end
Add { name = "newgame", label = "menu_newgame", command = NewTribe }
Add { name = "players", label = "menu_players", command = Answer("players") }
Add { name = "options", label = "menu_options", command = Answer("options") }
Add { name = "hiscores", label = "menu_hiscores", command = Answer("hiscores") }
Add { name = "credits", label = "menu_credits", command = Answer("credits") }
Add { name = "quit", label = "menu_quit", cancel = true, command = Answer("quit") }

local menu = { name = "menu", x = 0, y = 0, w = 800, h = 600,
    Bitmap { name = "background", x = 0, y = 0, image = "ui/menu_background.png" },
    -- The title: the game's name on its sign.
    Bitmap { name = "title", x = 170, y = 0, image = "ui/menu_title.png",
        Text { name = "titletext", x = 10, y = 22, w = 440, h = 80, label = "windowtitle",
            flags = kHAlignCenter + kVAlignCenter, font = { "fonts/default.mvec", 56, kMenuWhite } },
    },
    Text { name = "welcome", x = 0, y = 130, w = 800, h = 40, label = "#%1%",
        flags = kHAlignCenter + kVAlignCenter, font = { "fonts/default.mvec", 30, kMenuInk } },
    -- The maker's mark: a picture, not a button (nothing to open on this system).
    Window { name = "quorrin_button_container", x = 0, y = 440, w = 200, h = 160,
        Bitmap { name = "quorrin_button", x = 0, y = 0, image = "ui/logo.png" },
    },
}
if hasPartner then
    table.insert(menu, Window { name = "partner_button_container", x = 600, y = 440, w = 200, h = 160,
        Button { name = "partner_button", x = 0, y = 0,
            graphics = { "ui/partner.png", "ui/partner_down.png", "ui/partner_over.png" },
            command = function() OpenPartnerURL_FromMainMenu() end },
    })
end
for i = 1, table.getn(buttons) do
    table.insert(menu, buttons[i])
end

MakeDialog { GMainMenuWindow(menu) }
EnableWindow("welcome", false)
