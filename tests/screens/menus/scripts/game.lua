-- A stand-in for the game screen (it replaces the game's own, which needs the world's data): the
-- modal "game" with one button, "back", that closes it. gGameShown counts its openings.
gGameShown = (gGameShown or 0) + 1
MakeDialog {
    name = "game",
    Window { name = "game_screen", x = 0, y = 0, w = 800, h = 600,
        Button { name = "back", x = 10, y = 10, w = 100, h = 40, close = true },
    },
}
