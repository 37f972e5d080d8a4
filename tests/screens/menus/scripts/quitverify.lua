-- A stand-in for the quit question: "yes" ends the game, "no" goes back to the menu.
MakeDialog {
    Window { name = "quitverify", x = 0, y = 0, w = 800, h = 600,
        Button { name = "yes", x = 10, y = 10, w = 100, h = 40,
            command = function() CloseWindow("yes") end },
        Button { name = "no", x = 200, y = 10, w = 100, h = 40,
            command = function() CloseWindow("no") end },
    },
}
