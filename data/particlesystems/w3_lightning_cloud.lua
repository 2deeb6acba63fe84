-- w3_lightning_cloud.lua: the storm cloud that gathers beside the struck cell and churns while the bolts fall.
-- The lightning loads this once and keeps it for every strike: it switches the cloud on with
-- "gEffectActive = true;" at the target click and off again after the last flash, so every emitter is gated
-- and none has a duration (the system must stay alive between strikes). dLocus is the cloud's centre.

local puff = "particlesystems/p_cloud"
local smoke = "particlesystems/p_smoke"

-- The cloud is an ellipse about 110 x 50 px (the bolt picture hangs from its lower left part).
local RX, RY = 46, 16

emitters = {
  -- 1. Dark body: slate puffs that circle slowly about the centre, so the cloud seems to churn.
  {
    texture = puff,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 10,
    rate = 26,
    life = {1300, 1800},
    speed = {0.012, 0.022},
    spread = 30,
    colour = {{0.36, 0.38, 0.52, 1}, {0.27, 0.28, 0.41, 1}, {0.31, 0.32, 0.46, 1}},
    alpha = {0, 0.9, 0.9, 0},
    size = {0.45, 0.62, 0.7},
    spin = {-0.0006, 0.0006},
    angle = {-0.3, 0.3},
    max = 60,
  },
  -- 2. Heavy core: darker smoke in the middle that gives the cloud its weight.
  {
    texture = smoke,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 4,
    rate = 9,
    life = {1400, 1900},
    speed = {0.004, 0.01},
    colour = {{0.16, 0.16, 0.27, 1}, {0.13, 0.13, 0.23, 1}},
    alpha = {0, 0.75, 0.7, 0},
    size = {1.0, 1.35, 1.5},
    spin = {-0.0008, 0.0008},
    angle = {0, 6.28},
    max = 24,
  },
  -- 3. Rim light: a few paler puffs along the top edge, lit by the flashes inside.
  {
    texture = puff,
    position = "dLocus",
    gate = "gEffectActive",
    burst = 3,
    rate = 10,
    life = {1200, 1600},
    speed = {0.006, 0.014},
    colour = {{0.72, 0.76, 0.92, 1}, {0.56, 0.6, 0.8, 1}},
    alpha = {0, 0.7, 0},
    size = {0.34, 0.48},
    spin = {-0.0005, 0.0005},
    max = 16,
  },
}

-- A point on the cloud's ellipse at angle a, scaled by k (0 centre, 1 edge).
local function ellipse(a, k)
  return {math.cos(a) * RX * k, math.sin(a) * RY * k}
end

local function on()
  return gEffectActive ~= nil and gEffectActive ~= false and gEffectActive ~= 0
end

function update(ms)
  -- Between strikes nothing is born, so nothing needs moving (once shown, the system is stepped to the level's end).
  if not on() then return false end

  -- Body puffs start anywhere inside the ellipse and drift along it, clockwise on the screen.
  local a = math.random() * 6.28
  local body = emitters[1]
  body.offset = ellipse(a, 0.35 + math.random() * 0.65)
  body.direction = {-math.sin(a) * RX, math.cos(a) * RY}

  local core = emitters[2]
  core.offset = ellipse(a + 3.14, math.random() * 0.45)

  -- The rim runs along the upper half, following the churn.
  local rim = emitters[3]
  local r = 3.14 + 0.4 + math.random() * 2.34
  rim.offset = {math.cos(r) * RX * 0.8, math.sin(r) * RY * 1.1 - 6}
  rim.direction = {-math.sin(r), math.cos(r)}
end
