-- The screens' flow as the main menu expects it: the start-up loader first, then the menu, whose
-- answer leads to the game screen, a dialog or the quit question, and then back to the menu. Each
-- answer is written to the log.
return function()
    DoModal("scripts/loader.lua")
    local dialogs = {
        players = "scripts/chooseplayer.lua",
        options = "scripts/options.lua",
        hiscores = "scripts/hiscores.lua",
        credits = "scripts/credits.lua",
    }
    while true do
        local answer = DoModal("scripts/mainmenu.lua")
        DebugOut("menu answered " .. tostring(answer))
        if answer == "continue" then
            DoModal("scripts/game.lua")
        elseif answer == "newgame" then
            OnNewGame()
            DoModal("scripts/game.lua")
        elseif answer == "quit" then
            if DoModal("scripts/quitverify.lua") == "yes" then
                break
            end
        elseif dialogs[answer] then
            DoModal(dialogs[answer])
        end
    end
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
