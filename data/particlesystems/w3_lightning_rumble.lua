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
    area = {RX * 0.8, RY * 0.8},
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
    area = {RX * 0.7, RY * 0.7},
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
    offset = {0, RY * 0.6},
    area = {RX * 0.8, 2},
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
    area = {RX, RY},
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
local phase = nil -- whether the rates below were last set for the breaking storm

-- The flashes' alpha keys, gathering and breaking.
local FLASH_DIM = {0, 0.35, 0}
local FLASH_BRIGHT = {0, 0.75, 0}

local function on()
  return gEffectActive ~= nil and gEffectActive ~= false and gEffectActive ~= 0
end

-- Every emitter is born anywhere in its own area; only the rates change, when the storm breaks or ends.
function update(ms)
  if on() then storm = storm + ms else storm = 0 end
  local breaking = storm > GATHER_MS
  if breaking == phase then return false end

  phase = breaking
  emitters[1].rate = breaking and 7 or 1.2
  emitters[1].alpha = breaking and FLASH_BRIGHT or FLASH_DIM
  emitters[2].rate = breaking and 22 or 3
  emitters[3].rate = breaking and 10 or 3
  for i = 4, 6 do
    emitters[i].rate = breaking and 6 or 0
  end
  -- Nothing returned: every emitter is read again.
end
