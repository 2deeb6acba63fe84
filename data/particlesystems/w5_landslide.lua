-- w5_landslide.lua: the slide of earth and rocks that rushes down one column of the board, from top to
-- bottom. dLocus is the slide's front; the game moves it 1.8 px every 16 ms (about 0.11 px per ms) and
-- restarts this script for every slide with "gEffectActive = true;", then closes the gate when the slide has
-- left the column. Every emitter is gated: when the gate closes the slide stops and its last rocks and dust
-- are gone within 0.9 s. The column is 40 px wide; the slide spreads to about 60 px.

local SLIDE = 0.1125   -- px per ms, the speed at which the game moves the front

emitters = {
  -- 1. The mass of earth: brown dust that rolls down with the front, a little slower, so the slide has a
  --    body that trails off behind (above) it.
  {
    texture = "particlesystems/p_dust",
    position = "dLocus",
    direction = {0, 1},
    spread = 14,
    gate = "gEffectActive",
    burst = 8,
    rate = 80,
    life = {380, 560},
    speed = {SLIDE * 0.6, SLIDE * 0.95},
    colour = {{0.72, 0.52, 0.3, 1}, {0.6, 0.42, 0.24, 1}, {0.66, 0.5, 0.32, 1}},
    alpha = {0, 0.95, 0.8, 0},
    size = {0.7, 0.9, 0.8},
    angle = {0, 6.28},
    spin = {-0.002, 0.002},
    max = 70,
  },
  -- 2. Rocks tumbling at the front, spinning as they roll, a little ahead of the earth.
  {
    texture = "particlesystems/p_rock",
    position = "dLocus",
    direction = {0, 1},
    spread = 24,
    gate = "gEffectActive",
    burst = 4,
    rate = 28,
    life = {320, 480},
    speed = {SLIDE * 0.95, SLIDE * 1.3},
    colour = {{0.95, 0.86, 0.76, 1}, {0.85, 0.76, 0.66, 1}},
    alpha = {1, 1, 0},
    size = {0.7, 0.8},
    angle = {0, 6.28},
    spin = {-0.012, 0.012},
    max = 20,
  },
  -- 3. Boulders: fewer, bigger and slower to turn, rolling along in the middle of the slide.
  {
    texture = "particlesystems/p_rock",
    position = "dLocus",
    direction = {0, 1},
    spread = 10,
    gate = "gEffectActive",
    burst = 1,
    rate = 9,
    life = {380, 520},
    speed = {SLIDE * 0.9, SLIDE * 1.1},
    colour = {{0.88, 0.8, 0.72, 1}, {0.78, 0.7, 0.62, 1}},
    alpha = {1, 1, 0},
    size = {1.15, 1.2},
    angle = {0, 6.28},
    spin = {-0.007, 0.007},
    max = 6,
  },
  -- 4. Pebbles and clods knocked out sideways, falling back onto the column.
  {
    texture = "particlesystems/p_debris",
    position = "dLocus",
    direction = {0, -1},
    spread = 150,
    gate = "gEffectActive",
    rate = 30,
    life = {300, 520},
    speed = {0.06, 0.15},
    gravity = {0, 0.0008},
    colour = {{0.62, 0.46, 0.3, 1}, {0.5, 0.37, 0.25, 1}},
    alpha = {1, 1, 0},
    size = {0.3, 0.45},
    angle = {0, 6.28},
    spin = {-0.015, 0.015},
    max = 30,
  },
  -- 5. A lighter haze of dust puffed up around the front.
  {
    texture = "particlesystems/p_smoke",
    position = "dLocus",
    direction = {0, 1},
    spread = 120,
    gate = "gEffectActive",
    rate = 16,
    life = {400, 650},
    speed = {0.02, 0.05},
    colour = {{0.86, 0.74, 0.56, 1}, {0.8, 0.68, 0.5, 1}},
    alpha = {0, 0.55, 0},
    size = {0.7, 1.1},
    angle = {0, 6.28},
    max = 16,
  },
}

-- Each step the new earth starts somewhere across the slide's face: the sides lag behind the middle, so the
-- front is a rounded tongue; rocks start at the very front.
function update(ms)
  local w = math.random() * 2 - 1                  -- -1 left edge, 1 right edge
  emitters[1].offset = {w * 20, -6 - math.abs(w) * 10 - math.random() * 8}
  emitters[2].offset = {(math.random() * 2 - 1) * 18, 4}
  emitters[3].offset = {(math.random() * 2 - 1) * 8, -2}
  emitters[4].offset = {(math.random() * 2 - 1) * 16, 2}
  emitters[5].offset = {(math.random() * 2 - 1) * 22, -4}
end
