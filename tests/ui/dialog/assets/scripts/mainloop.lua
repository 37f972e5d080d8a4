-- The main loop of the dialog test's game: the greeting dialog, what it answered written to the
-- log, then the end of the program.
return function()
    local answer = DoModal("scripts/hello.lua")
    DebugOut("hello returned " .. tostring(answer))
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
