-- The table library's Lua 5.0 sizes: the field "n" and table.setn.
local dir = string.gsub(arg[0], "[^/]*$", "")
local check = dofile("::" .. dir .. "modules/checks.lua")
check(table.getn({n = 3}), 3)
check(table.getn({1, 2, 3, nil, 5}), 3)
local t = {}
table.setn(t, 10)
check(table.getn(t), 10)
table.insert(t, "x")
check(t[11], "x")
check(table.getn(t), 11)
local counted = {n = 2, "a", "b"}
table.insert(counted, "c")
check(counted.n, 3)
check(table.remove(counted), "c")
check(counted.n, 2)
-- nothing is removed outside the elements
local keep = {1, 2, 3}
check(table.remove(keep, 7), nil)
check(table.getn(keep), 3)
check(keep[3], 3)
-- table.insert grows the table to a position past its end
local grow = {}
table.insert(grow, 4, "four")
check(table.getn(grow), 4)
check(grow[4], "four")
-- where the size lives: a table without "n" keeps it aside, a numeric "n" (a numeral too)
-- is kept up to date, any other "n" is left alone
local plain = {1, 2, 3}
table.insert(plain, 4)
check(table.getn(plain), 4)
check(plain.n, nil)
plain.n = 10
check(table.getn(plain), 10)
table.insert(plain, "z")
check(plain.n, 11)
check(plain[11], "z")
local mixed = {1, 2, x = true}
table.insert(mixed, 3)
table.insert(mixed, 1, 0)
check(table.getn(mixed), 4)
check(mixed.n, nil)
check(mixed[4], 3)
check(table.remove(mixed, 1), 0)
check(table.getn(mixed), 3)
local numeral = {n = "2", "a", "b", "c"}
check(table.getn(numeral), 2)
table.insert(numeral, "d")
check(numeral.n, 3)
check(numeral[3], "d")
local word = {n = "abc", "a", "b"}
check(table.getn(word), 2)
table.insert(word, "c")
check(word.n, "abc")
check(table.getn(word), 3)
local negative = {n = -1, "a"}
check(table.getn(negative), 1)
table.insert(negative, "b")
check(negative.n, -1)
check(table.getn(negative), 2)
local holes = {}
holes[1] = 1
holes[2] = 2
holes[4] = 4
check(table.getn(holes), 2)
table.setn(holes, 1)
table.insert(holes, "one")
check(holes[2], "one")
check(table.getn(holes), 2)
local stack = {}
for i = 1, 100 do table.insert(stack, i) end
for i = 1, 40 do table.remove(stack) end
check(table.getn(stack), 60)
check(stack[61], nil)
print("tables 5.0 ok")
