-- The screens' flow, run once by the game's start: its chunk defines the functions the program's
-- own Lua texts call, then returns the function that drives the screens, which the script host
-- runs as its coroutine. That function opens the start-up loader, then shows the main menu again
-- and again and acts on its answer: the game screen, a dialog of the menu, or the quit question.

-- Every alert, pause and character text of the play screen brackets its dialog with
-- SetPanelButtonsEnabled(false) and (true). The buttons are left as they are: the dialog on top
-- already takes the input, and switching the five panel buttons on afterwards would undo what
-- the tutorial enabled step by step.
function SetPanelButtonsEnabled(enabled)
end

-- The window script passes a Lua text's failure here once it has logged the text.
function LuaErrorMessage(message)
    DebugOut("Lua error in a text of the program: " .. tostring(message))
end

-- The screens the flow cannot do without: when one fails to load or run, the program ends with
-- a box that names the file and the log (EndWithScriptFailure) rather than show a black window
-- or quit as if asked to.
local kStartUpScreens = {
    ["scripts/loader.lua"] = true,
    ["scripts/mainmenu.lua"] = true,
}

-- DoModal's word that a dialog's file failed to load or run (it has been logged and no modal is
-- left of it). Any other screen tells the player, who is then back where the screen was opened
-- from.
function OnDialogFailed(file, problem)
    if kStartUpScreens[file] then
        gStartUpFailed = true
        if EndWithScriptFailure then
            EndWithScriptFailure(file)
        end
        return
    end
    -- A notice that cannot load either would take the flow down with it.
    if loadfile("assets/scripts/notice.lua") then
        DisplayDialog({ "scripts/notice.lua", text = "screen_failed_text", subject = file })
    end
end

-- The quit question (quitverify.lua) from a menu; true when the player chose to quit, and the
-- quit is then posted. Without the question the player's choice stands. The look "game" draws
-- the question as the game's own dialogs (the pause menu's).
function AskQuitQuestion(look)
    local question = loadfile("assets/scripts/quitverify.lua")
    if not question then
        DebugOut("The quit question is missing: the game quits.")
        if OnExitGame then
            OnExitGame(false)
        end
        PostMessage(CreateNamedMessage(kQuitNow, "quit"))
        return true
    end
    gQuitRequested = nil
    gQuitQuestionLook = look
    question()
    gQuitQuestionLook = nil
    return gQuitRequested == true
end

-- The way from a running game back to the main loop, for the pause menu and the game-over
-- dialog: saves and leaves the game, then closes every dialog down to the main loop, which shows
-- the menu again, or, with newTribe, the game screen on an empty island.
function LeaveGameForMainMenu(newTribe)
    if OnExitGame then
        OnExitGame(false)
    end
    if newTribe then
        OnNewGame()
        gNewTribeRequested = true
    end
    QuitToMainMenu()
end

-- The game screen, as a modal named "game" (the world shows its game over only under that
-- name), again while a game-over dialog asks for a new tribe; the end panels show once the
-- screen has closed when the world says the game has ended.
local function PlayGame()
    repeat
        gNewTribeRequested = nil
        DoModal("scripts/game.lua")
        if MustShowComixOnExit and MustShowComixOnExit() then
            DoModal("scripts/ub_game_end.lua")
        end
    until not gNewTribeRequested
    gNewTribeRequested = nil
end

-- The menu's answers that open a dialog and then come back to the menu.
local kMenuDialogs = {
    players = "scripts/chooseplayer.lua",
    options = "scripts/options.lua",
    hiscores = "scripts/hiscores.lua",
    credits = "scripts/credits.lua",
}

return function()
    gStartUpFailed = nil
    DoModal("scripts/loader.lua")
    if gStartUpFailed then
        return
    end
    -- A damaged preference file was read as far as it could be: the player hears so once, with
    -- what was kept, before the menu.
    if TakePreferenceDamageNotice then
        local kept = TakePreferenceDamageNotice()
        if kept ~= "" then
            DisplayDialog({ "scripts/notice.lua", text = "prefs_damaged_text", subject = kept })
        end
    end
    while true do
        -- The menu's own track, faded in over the game's when a game was left (no change when it
        -- already plays).
        if PlayInterfaceMusic then
            PlayInterfaceMusic()
        end
        local answer = DoModal("scripts/mainmenu.lua")
        if gStartUpFailed then
            return
        elseif answer == "continue" then
            PlayGame()
        elseif answer == "newgame" then
            OnNewGame()
            PlayGame()
        elseif kMenuDialogs[answer] then
            -- Over the menu's picture, as the menu itself.
            gMenuBackdrop = true
            DoModal(kMenuDialogs[answer])
            gMenuBackdrop = nil
        elseif answer == "quit" then
            if AskQuitQuestion() then
                return
            end
        else
            -- A menu that is missing or broken answers nil: opening it again would only fail
            -- again, for ever, without a pause.
            DebugOut("The main menu gave no answer (" .. tostring(answer) .. "): the game quits.")
            PostMessage(CreateNamedMessage(kQuitNow, "quit"))
            return
        end
    end
end
