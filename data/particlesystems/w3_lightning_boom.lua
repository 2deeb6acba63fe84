-- w3_lightning_boom.lua: the explosion on the struck cell when the last bolt has fallen. dLocus is the cell's
-- centre. The lightning loads this afresh for every strike and shows it while the new item fades in, about two
-- seconds, so it is a one-shot: every emitter fires once and ends, and the system is done after 1.7 s at most.

local glow = "particlesystems/magic_glow"

emitters = {
  -- 1. The flash: a white-hot glow over the cell and its neighbours, gone in a blink.
  {
    texture = glow,
    position = "dLocus",
    burst = 2,
    life = {220, 300},
    colour = {{1, 1, 1, 1}, {1, 0.95, 0.7, 1}, {1, 0.75, 0.3, 1}},
    alpha = {1, 0.8, 0},
    size = {0.5, 1.15, 1.3},
    angle = {0, 6.28},
    additive = true,
  },
  -- 2. The shock wave: a ring that races out over the neighbouring cells.
  {
    texture = "particlesystems/p_ring",
    position = "dLocus",
    burst = 1,
    life = 420,
    colour = {{1, 1, 0.85, 1}, {0.7, 0.85, 1, 1}},
    alpha = {0.95, 0.6, 0},
    size = {0.3, 1.6, 2.1},
    additive = true,
  },
  -- 3. Sparks thrown out in every direction, slowing down, falling and cooling from white to orange.
  {
    texture = "particlesystems/p_spark",
    position = "dLocus",
    burst = 28,
    life = {380, 750},
    speed = {0.1, 0.26},
    drag = 0.0035,
    gravity = {0, 0.00035},
    colour = {{1, 1, 1, 1}, {1, 0.9, 0.45, 1}, {1, 0.5, 0.1, 1}},
    alpha = {1, 1, 0},
    size = {0.6, 0.45, 0.15},
    spin = {-0.012, 0.012},
    angle = {0, 6.28},
    additive = true,
  },
  -- 4. Charred bits of the old item, knocked up and falling back past the cell.
  {
    texture = "particlesystems/p_debris",
    position = "dLocus",
    direction = "dUp",
    spread = 150,
    burst = 9,
    life = {550, 800},
    speed = {0.07, 0.15},
    gravity = {0, 0.0004},
    colour = {{0.42, 0.36, 0.34, 1}, {0.25, 0.22, 0.22, 1}},
    alpha = {1, 1, 0},
    size = {0.42, 0.3},
    spin = {-0.015, 0.015},
    angle = {0, 6.28},
  },
  -- 5. Smoke that rises off the scorched cell once the flash is over, thin enough to let the new item show
  --    through.
  {
    texture = "particlesystems/p_smoke",
    position = "dLocus",
    direction = "dUp",
    spread = 90,
    delay = 120,
    burst = 5,
    rate = 18,
    duration = 300,
    life = {900, 1250},
    speed = {0.025, 0.05},
    drag = 0.001,
    colour = {{0.58, 0.56, 0.58, 1}, {0.48, 0.47, 0.52, 1}},
    alpha = {0.6, 0.35, 0},
    size = {0.5, 0.9, 1.25},
    spin = {-0.0015, 0.0015},
    angle = {0, 6.28},
  },
  -- 6. A few embers that drift up with the smoke.
  {
    texture = "particlesystems/p_flare",
    position = "dLocus",
    offset = {0, -4},
    direction = "dUp",
    spread = 100,
    burst = 6,
    life = {500, 900},
    speed = {0.03, 0.07},
    colour = {{1, 0.9, 0.5, 1}, {1, 0.45, 0.1, 1}},
    alpha = {1, 0.8, 0},
    size = {0.35, 0.15},
    additive = true,
  },
}
