-- The treasure map, opened from the progress dialog's treasure button: the map in eight pieces
-- (four across, two down) of which those the tribe has found are shown, and once every piece is
-- found an X where the treasure lies, the island's 2400 x 1800 pixels scaled onto the map. Close.
dofile("assets/scripts/menukit.lua")
SetDefaultStyle({ font = kMenuFont })

local kMapX, kMapY = 60, 80
local kPieceW, kPieceH = 90, 110
local kIslandW, kIslandH = 2400, 1800

local pieces = GetTreasureMapMaxParts()
local open = { GetTreasureMapOpenParts() }
local all = true
local map = { name = "map", x = kMapX, y = kMapY, w = 4 * kPieceW, h = 2 * kPieceH }
-- The window script has no math library: the pieces' places come from counting, and the X's
-- from the window's own truncation of its coordinates.
for i = 1, pieces do
    local shown = open[i] == 1
    all = all and shown
    if shown then
        local column, row = i - 1, 0
        while column >= 4 do
            column, row = column - 4, row + 1
        end
        table.insert(map, Bitmap { name = "piece_" .. i, x = column * kPieceW, y = row * kPieceH,
            w = kPieceW, h = kPieceH, image = string.format("ui/treasure/piece%d.png", i) })
    end
end
if all then
    local x, y = GetTreasureMapPartPos()
    table.insert(map, Bitmap { name = "x_mark", x = x * 4 * kPieceW / kIslandW - 16,
        y = y * 2 * kPieceH / kIslandH - 16, w = 32, h = 32, image = "ui/treasure/x.png" })
end

MakeDialog {
    name = "treasure_map",
    Window { name = "panel", x = kCenter, y = kCenter, w = 480, h = 400,
        Bitmap { name = "background", x = 0, y = 0, image = "ui/treasure/frame.png" },
        Text { name = "title", x = 40, y = 26, w = 400, h = 40, label = "treasure_map_title",
            font = kMenuTitleFont, flags = kHAlignCenter + kVAlignCenter },
        Window(map),
        SmallButton { name = "close", x = 180, y = 330, label = "treasure_map_close", cancel = true,
            command = function() CloseWindow() end },
    },
}
