-- A stand-in for the credits screen: one button, "back", that closes it.
MakeDialog {
    Window { name = "credits", x = 0, y = 0, w = 800, h = 600,
        Button { name = "back", x = 10, y = 10, w = 100, h = 40, close = true },
    },
}
