-- The quit question (the modal "quitverify"), run by the game's start when the window's close
-- button is pressed and by the main menu's and the pause menu's Quit. Once open, running it
-- again (a second close request) does nothing. On yes a running game is saved and left first,
-- then the program quits (gQuitRequested tells the caller); on no everything stays as it was.
-- Asked from the pause menu (gQuitQuestionLook "game") it takes the game's own look over that
-- menu.
if gQuitQuestionOpen then
    return
end
gQuitQuestionOpen = true
local answer = DisplayDialog({ "scripts/yesno.lua", name = "quitverify", text = "quit_question",
    look = gQuitQuestionLook, title = "pause_quit" })
gQuitQuestionOpen = nil
if answer == "yes" then
    if OnExitGame then
        OnExitGame(false)
    end
    gQuitRequested = true
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
