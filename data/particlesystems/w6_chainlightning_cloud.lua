-- w6_chainlightning_cloud.lua: the great storm cloud over the middle of the board while the chain lightning
-- strikes fifteen cells at once. dLocus is the cloud's centre (the middle of the screen). The chain lightning
-- loads this once and keeps it for every use: "gEffectActive = true;" gathers the cloud, "= false;" after
-- the strikes (6.14 s) lets it dissolve, so every emitter is gated and none has a duration (the system must
-- stay alive between uses). For the first 2.5 s the cloud gathers and grumbles; then, while the bolts fall,
-- it crackles with small bolts, sparks and flashes. After the gate closes everything is gone within 2 s.

local TAU = 6.2832
local GATHER_MS = 2500
-- The cloud is an ellipse of about 300 x 120 px.
local RX, RY = 120, 36

local puff = "particlesystems/p_cloud"

local function bolt(picture)
  return {
    texture = picture,
    position = "dLocus",
    area = {RX * 0.85, RY * 0.85},
    gate = "gEffectActive",
    rate = 0,
    life = {70, 130},
    colour = {{0.9, 0.95, 1, 1}, {0.7, 0.8, 1, 1}},
    alpha = {1, 0.85, 0},
    size = {0.45, 0.52},
    angle = {0, TAU},
    additive = true,
    max = 8,
  }
end

emitters = {
  -- 1. Dark body: big slate puffs churning round the centre.
  {
    texture = puff,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 14,
    rate = 40,
    life = {1400, 1900},
    speed = {0.012, 0.03},
    spread = 30,
    colour = {{0.36, 0.38, 0.54, 1}, {0.27, 0.28, 0.42, 1}, {0.32, 0.33, 0.48, 1}},
    alpha = {0, 0.88, 0.88, 0},
    size = {0.8, 1.05, 1.15},
    spin = {-0.0005, 0.0005},
    angle = {-0.3, 0.3},
    nearest = true,   -- soft and hardly enlarged: the same look for less
    max = 90,
  },
  -- 2. Heavy core.
  {
    texture = "particlesystems/p_smoke",
    position = "dLocus",
    area = {RX * 0.55, RY * 0.55},
    gate = "gEffectActive",
    burst = 5,
    rate = 12,
    life = {1500, 1900},
    speed = {0.004, 0.012},
    colour = {{0.16, 0.16, 0.28, 1}, {0.13, 0.13, 0.24, 1}},
    alpha = {0, 0.7, 0.65, 0},
    size = {1.8, 2.3, 2.5},
    spin = {-0.0006, 0.0006},
    angle = {0, TAU},
    nearest = true,
    max = 30,
  },
  -- 3. Pale rim along the top, lit by the flashes.
  {
    texture = puff,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 4,
    rate = 14,
    life = {1200, 1700},
    speed = {0.008, 0.016},
    colour = {{0.72, 0.76, 0.94, 1}, {0.56, 0.6, 0.82, 1}},
    alpha = {0, 0.65, 0},
    size = {0.55, 0.7},
    spin = {-0.0005, 0.0005},
    nearest = true,
    max = 24,
  },
  -- 4. Flashes inside the cloud.
  {
    texture = "particlesystems/p_flare",
    position = "dLocus",
    area = {RX * 0.75, RY * 0.75},
    gate = "gEffectActive",
    rate = 1.5,
    life = {140, 260},
    colour = {{0.72, 0.84, 1, 1}, {0.5, 0.62, 1, 1}},
    alpha = {0, 0.6, 0},
    size = {2.2, 3.0},
    additive = true,
    max = 6,
  },
  -- 5. Sparks crackling out of the underside and falling towards the board.
  {
    texture = "particlesystems/p_flare",
    position = "dLocus",
    offset = {0, RY * 0.6},
    area = {RX * 0.85, 3},
    direction = {0, 1},
    spread = 140,
    gate = "gEffectActive",
    rate = 4,
    life = {350, 650},
    speed = {0.05, 0.16},
    gravity = {0, 0.0003},
    drag = 0.001,
    colour = {{1, 1, 1, 1}, {0.75, 0.88, 1, 1}, {0.45, 0.6, 1, 1}},
    alpha = {1, 1, 0},
    size = {0.26, 0.1},
    additive = true,
    max = 70,
  },
  -- 6. Glints on the cloud's surface.
  {
    texture = "particlesystems/p_spark",
    position = "dLocus",
    area = {RX, RY},
    gate = "gEffectActive",
    rate = 4,
    life = {120, 220},
    colour = {{1, 1, 1, 1}, {0.8, 0.9, 1, 1}},
    alpha = {0, 1, 0},
    size = {0.35, 0.6},
    angle = {0, TAU},
    additive = true,
    max = 12,
  },
  -- 7-9. Little bolts that crackle across the cloud, one picture each.
  bolt("particlesystems/w3_lightning01"),
  bolt("particlesystems/w3_lightning02"),
  bolt("particlesystems/w3_lightning03"),
}

local storm = 0   -- ms the gate has been open in this use
local phase = nil -- whether the rates below were last set for the breaking storm

-- The flashes' alpha keys, gathering and breaking.
local FLASH_DIM = {0, 0.4, 0}
local FLASH_BRIGHT = {0, 0.8, 0}

local function on()
  return gEffectActive ~= nil and gEffectActive ~= false and gEffectActive ~= 0
end

-- Every step the body and the rim move their birth point round the ellipse, and their drift along it;
-- the other emitters are born anywhere in their own area and only change when the storm breaks or ends.
function update(ms)
  if on() then storm = storm + ms else storm = 0 end
  local breaking = storm > GATHER_MS
  -- Between uses nothing is born, so nothing needs moving (once shown, the system is stepped to the level's end).
  if storm == 0 and breaking == phase then return false end

  -- Body puffs start anywhere in the ellipse and drift along it, clockwise on the screen.
  local a = math.random() * TAU
  local k = 0.3 + math.random() * 0.7
  local body = emitters[1]
  body.offset = {math.cos(a) * RX * k, math.sin(a) * RY * k}
  body.direction = {-math.sin(a) * RX, math.cos(a) * RY}
  local r = TAU / 2 + 0.35 + math.random() * 2.44
  local rim = emitters[3]
  rim.offset = {math.cos(r) * RX * 0.85, math.sin(r) * RY * 1.1 - 10}
  rim.direction = {-math.sin(r), math.cos(r)}
  if breaking == phase then return 1, 3 end

  phase = breaking
  emitters[4].rate = breaking and 9 or 1.5
  emitters[4].alpha = breaking and FLASH_BRIGHT or FLASH_DIM
  emitters[5].rate = breaking and 40 or 4
  emitters[6].rate = breaking and 16 or 4
  for i = 7, 9 do
    emitters[i].rate = breaking and 9 or 0
  end
  -- Nothing returned: every emitter is read again.
end
