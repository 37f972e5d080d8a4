-- shared: nil refuses every kind of indexing, under each instruction that indexes
local k = "x"
local forms = {
  {"field read", function() local n return n.x end},
  {"key read", function() local n return n[k] end},
  {"field write", function() local n n.x = 1 end},
  {"key write", function() local n n[k] = 1 end},
  {"method call", function() local n n:m() end},
  {"global read", function() return nothere.x end},
  {"global write", function() nothere.x = 1 end},
  {"nested read", function() local t = {} return t.a.b end},
  {"nested write", function() local t = {} t.a.b = 1 end},
}
for _, form in ipairs(forms) do
  local ok, err = pcall(form[2])
  print(form[1], ok, (string.find(err, "attempt to index", 1, true)) ~= nil,
        (string.find(err, "nil value", 1, true)) ~= nil)
end
