-- The map dialog as the loader scene plays it, until the game's own comes: the map three windows
-- below the play screen's dialog, the whole world shrunk into 600 x 450 at (100, 75).
MakeDialog {
    name = "map",
    Window { name = "map_frame", x = 0, y = 0, w = 800, h = 600,
        GMapWindow { name = "map_window", x = 0, y = 0, w = 800, h = 600,
            map_area_x = 100, map_area_y = 75, map_area_w = 600 },
    },
}
