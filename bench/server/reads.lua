-- wrk: leaderboard reads as players make them: the top of a board most of the time, now and then
-- a page further down or the week's board.
local paths = {}
for board = 0, 7 do
  paths[#paths + 1] = "/api/v1/leaderboards/" .. board
  paths[#paths + 1] = "/api/v1/leaderboards/" .. board .. "?limit=20"
  paths[#paths + 1] = "/api/v1/leaderboards/" .. board .. "?period=week"
  paths[#paths + 1] = "/api/v1/leaderboards/" .. board .. "?limit=50&offset=" .. (board * 1000)
end
local counter = 0
request = function()
  counter = counter + 1
  return wrk.format("GET", paths[(counter % #paths) + 1])
end
