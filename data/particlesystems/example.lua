-- example.lua: a spray of glowing sparks with a soft halo, the pattern the game's effects follow.
-- The host feeds two data sources: dLocus (where the effect stands) and dUp (which way is up for it),
-- and switches the halo on and off with the global gEffectActive.

local glow = "particlesystems/magic_glow"

emitters = {
  -- Sparks: a burst and a short stream thrown upwards, falling back under gravity and cooling to red.
  {
    texture = glow,
    position = "dLocus",
    direction = "dUp",
    spread = 70,
    burst = 12,
    rate = 60,
    duration = 800,
    life = {500, 900},
    speed = {0.08, 0.16},
    gravity = {0, 0.0003},
    colour = {{1, 1, 0.8, 1}, {1, 0.6, 0.1, 1}, {1, 0.2, 0, 1}},
    alpha = {1, 1, 0},
    size = {0.6, 0.2},
    spin = {-0.004, 0.004},
    additive = true,
  },
  -- Halo: large faint glows, only while the host says the effect is active, for 800 ms of activity.
  {
    texture = glow,
    position = "dLocus",
    offset = {0, -10},
    gate = "gEffectActive",
    duration = 800,
    rate = 15,
    life = 400,
    speed = {0, 0.01},
    size = {1.2, 1.8},
    alpha = {0.5, 0},
    additive = true,
  },
}

-- The stream thins out in its second half, so the spray ends softly instead of stopping dead.
local elapsed = 0
function update(ms)
  elapsed = elapsed + ms
  if elapsed > 400 then
    emitters[1].rate = 25
  end
end
