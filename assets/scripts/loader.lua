-- The start-up loader's dialog: the title picture, a line that says the game is loading, and the
-- loader with its bar, which it fills while it preloads the game's pictures. The main loop opens
-- it with DoModal before the menu; the loader closes the dialog (the modal "loader") once the
-- game's logic is loaded.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

MakeDialog {
    name = "loader",
    Bitmap { name = "title", x = 0, y = 0, image = "ui/title.png" },
    Text { name = "loading_title", x = 200, y = 500, w = 400, h = 36, label = "loading_title",
        flags = kHAlignCenter + kVAlignCenter },
    GLoaderWindow { name = "loader_window", x = 200, y = 540, w = 400, h = 32,
        GTwoImagesProgressBar { name = "progress_bar", x = 0, y = 0, w = 400, h = 32,
            Background = "ui/kit/progress_bar.png", Foreground = "ui/kit/progress_fill.png" },
    },
}
