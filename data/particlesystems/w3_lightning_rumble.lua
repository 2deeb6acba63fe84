-- w3_lightning_rumble.lua: the thunder inside the lightning's cloud: flashes that light it from within, small
-- bolts crackling across it and sparks dropping out of it. Drawn over the cloud at the same place (dLocus is
-- the cloud's centre). Loaded once and kept for every strike like the cloud, so every emitter is gated by
-- gEffectActive without a duration. For the first 2.5 s of a strike the cloud only grumbles (rare, dim
-- flashes); then the bolts fall on the cell and the storm inside it breaks loose until the gate closes.

local flare = "particlesystems/p_flare"
local spark = "particlesystems/p_spark"

local GATHER_MS = 2500
-- The cloud's ellipse (as in w3_lightning_cloud.lua).
local RX, RY = 44, 14

local function bolt(picture)
  return {
    texture = picture,
    position = "dLocus",
    gate = "gEffectActive",
    rate = 0,
    life = {70, 120},
    colour = {{0.85, 0.92, 1, 1}, {0.7, 0.8, 1, 1}},
    alpha = {1, 0.8, 0},
    size = {0.3, 0.36},
    angle = {-0.6, 0.6},
    additive = true,
    max = 6,
  }
end

emitters = {
  -- 1. Flashes: big soft glows that light the cloud from inside for a blink.
  {
    texture = flare,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 1,
    rate = 2,
    life = {140, 240},
    colour = {{0.7, 0.82, 1, 1}, {0.5, 0.62, 1, 1}},
    alpha = {0, 0.6, 0},
    size = {1.3, 1.8},
    additive = true,
    max = 4,
  },
  -- 2. Sparks: bright points thrown out of the cloud's underside, falling and cooling.
  {
    texture = flare,
    position = "dLocus",
    direction = {0, 1},
    spread = 120,
    gate = "gEffectActive",
    rate = 4,
    life = {300, 550},
    speed = {0.04, 0.12},
    gravity = {0, 0.00025},
    drag = 0.001,
    colour = {{1, 1, 1, 1}, {0.75, 0.88, 1, 1}, {0.45, 0.6, 1, 1}},
    alpha = {1, 1, 0},
    size = {0.22, 0.08},
    spin = {-0.01, 0.01},
    angle = {0, 6.28},
    additive = true,
    max = 40,
  },
  -- 3. Glints: short twinkles on the cloud's surface.
  {
    texture = spark,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 2,
    rate = 3,
    life = {120, 220},
    colour = {{1, 1, 1, 1}, {0.8, 0.9, 1, 1}},
    alpha = {0, 1, 0},
    size = {0.3, 0.55},
    angle = {0, 6.28},
    additive = true,
    max = 8,
  },
  -- 4-6. Little bolts that crackle across the cloud, one picture each.
  bolt("particlesystems/w3_lightning01"),
  bolt("particlesystems/w3_lightning02"),
  bolt("particlesystems/w3_lightning03"),
}

local storm = 0   -- ms the gate has been open in this strike

local function on()
  return gEffectActive ~= nil and gEffectActive ~= false and gEffectActive ~= 0
end

local function inside(k)
  local a = math.random() * 6.28
  local r = math.sqrt(math.random()) * k
  return {math.cos(a) * RX * r, math.sin(a) * RY * r}
end

function update(ms)
  if on() then storm = storm + ms else storm = 0 end
  local breaking = storm > GATHER_MS

  emitters[1].rate = breaking and 7 or 1.2
  emitters[1].alpha = breaking and {0, 0.75, 0} or {0, 0.35, 0}
  emitters[1].offset = inside(0.7)

  emitters[2].rate = breaking and 22 or 3
  emitters[2].offset = {(math.random() - 0.5) * RX * 1.6, RY * 0.6}

  emitters[3].rate = breaking and 10 or 3
  emitters[3].offset = inside(1)

  for i = 4, 6 do
    emitters[i].rate = breaking and 6 or 0
    emitters[i].offset = inside(0.8)
  end
end
