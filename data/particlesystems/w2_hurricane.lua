-- w2_hurricane.lua: the whirlwind that wanders over the board, seen from above: rings of wind streaks racing
-- round a dusty eye, with leaves caught in them and flung out, about 110 px across (a 2 x 2 block of cells
-- and their neighbours). dLocus is the eye; the game moves it along half circles at about 0.11 px per ms.
-- The hurricane loads this once and keeps it for every use: "gEffectActive = true;" starts the wind,
-- "= false;" after 7 s stops it, so every emitter is gated and none has a duration (the system must stay
-- alive between uses). After the gate closes the last leaves fly out and everything is gone within 0.9 s,
-- well inside the 1.7 s the hurricane still runs.

local TAU = 6.2832

-- The rings of wind, inner to outer: radius (px), speed along it (px per ms), streaks per second for each
-- of its sources, the streak's scale and alpha. The inner rings turn faster, as in a real vortex.
local RINGS = {
  {radius = 16, speed = 0.15, rate = 24, size = 0.45, alpha = 0.85},
  {radius = 32, speed = 0.2, rate = 30, size = 0.65, alpha = 1},
  {radius = 48, speed = 0.23, rate = 26, size = 0.8, alpha = 0.85},
}
local SOURCES = 3          -- sources on every ring, evenly spaced
local WIND_LIFE = {200, 280}

emitters = {}
local rings = {}           -- per source: its ring and its place on it

for r, ring in ipairs(RINGS) do
  for s = 1, SOURCES do
    emitters[#emitters + 1] = {
      texture = "particlesystems/p_wind",
      position = "dLocus",
      gate = "gEffectActive",
      rate = ring.rate,
      life = WIND_LIFE,
      speed = {ring.speed * 0.95, ring.speed * 1.05},
      spread = 6,
      colour = {{1, 1, 1, 1}, {0.92, 0.97, 1, 1}},
      alpha = {0, ring.alpha, 0},
      size = {ring.size * 0.9, ring.size, ring.size * 0.8},
      -- Turned at the rate the ring turns, so a streak stays along the ring while it lives.
      spin = {ring.speed / ring.radius, ring.speed / ring.radius},
      max = 12,
    }
    rings[#emitters] = {ring = ring, place = (s - 1) * TAU / SOURCES + r * 0.7}
  end
end

local LEAVES = #emitters + 1
-- Leaves, in two greens, caught on the middle ring and flung outwards, tumbling.
emitters[LEAVES] = {
  texture = "particlesystems/p_leaf",
  position = "dLocus",
  gate = "gEffectActive",
  rate = 14,
  life = {550, 800},
  speed = {0.14, 0.2},
  drag = 0.0012,
  spread = 20,
  colour = {{1, 1, 1, 1}},
  alpha = {0, 1, 1, 0},
  size = {0.7, 0.8},
  angle = {0, TAU},
  spin = {-0.014, 0.014},
  max = 16,
}
emitters[LEAVES + 1] = {
  texture = "particlesystems/p_leaf",
  position = "dLocus",
  gate = "gEffectActive",
  rate = 9,
  life = {550, 800},
  speed = {0.14, 0.2},
  drag = 0.0012,
  spread = 20,
  colour = {{0.75, 1, 0.55, 1}, {0.85, 1, 0.45, 1}},
  alpha = {0, 1, 1, 0},
  size = {0.6, 0.7},
  angle = {0, TAU},
  spin = {-0.014, 0.014},
  max = 12,
}

local EYE = LEAVES + 2
-- The eye: pale dust turning round the centre.
emitters[EYE] = {
  texture = "particlesystems/p_dust",
  position = "dLocus",
  gate = "gEffectActive",
  burst = 3,
  rate = 16,
  life = {450, 650},
  speed = {0.01, 0.03},
  spread = 40,
  colour = {{0.96, 0.93, 0.86, 1}, {0.9, 0.88, 0.84, 1}},
  alpha = {0, 0.5, 0},
  size = {0.7, 1.0},
  angle = {0, TAU},
  spin = {0.006, 0.009},
  max = 12,
}

-- The body of the storm: a turning haze of air over the whole whirl, so it reads on any board.
emitters[EYE + 1] = {
  texture = "particlesystems/p_smoke",
  position = "dLocus",
  gate = "gEffectActive",
  burst = 2,
  rate = 7,
  life = {600, 800},
  speed = {0, 0.01},
  colour = {{1, 1, 1, 1}, {0.92, 0.96, 1, 1}},
  alpha = {0, 0.5, 0},
  size = {1.5, 1.8},
  angle = {0, TAU},
  spin = {0.004, 0.006},
  max = 6,
}

-- A place on a circle of radius r round the eye and the way along it there (the swirl turns clockwise on
-- the screen: angles grow from +x towards +y, which points down).
local function onCircle(a, r)
  return {math.cos(a) * r, math.sin(a) * r}, {-math.sin(a), math.cos(a)}
end

function update(ms)
  -- Every source runs round its ring at the ring's speed and sends its streaks off along the ring.
  for i, src in pairs(rings) do
    local ring = src.ring
    src.place = (src.place + ring.speed / ring.radius * ms) % TAU
    local r = ring.radius + (math.random() * 2 - 1) * 3
    local e = emitters[i]
    e.offset, e.direction = onCircle(src.place, r)
    local along = src.place + TAU / 4
    e.angle = {along, along}
  end
  -- Leaves start anywhere on a ring between the middle and the outer one, a little outwards of its way.
  for i = LEAVES, LEAVES + 1 do
    local a = math.random() * TAU
    local e = emitters[i]
    local way
    e.offset, way = onCircle(a, 26 + math.random() * 16)
    e.direction = {way[1] + math.cos(a) * 0.35, way[2] + math.sin(a) * 0.35}
  end
  local a = math.random() * TAU
  emitters[EYE].offset, emitters[EYE].direction = onCircle(a, 5)
end
