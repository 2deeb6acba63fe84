-- w4_tsunami_tail.lua: the wake behind the tsunami's wave: foam and bubbles left on the row, a wet sheen and
-- splashing drops. dLocus follows the wave while it is over the row; the game restarts this script with each
-- wave but opens the gate ("gEffectActive = true;") only once the wave is over the first cell, and closes it
-- when the wave leaves the row. Gated emitters without a duration: nothing shows before the gate opens, and
-- the wake settles and is gone within 1.4 s after it closes.

emitters = {
  -- 1. Foam left lying on the row, drifting a little after the wave and fading.
  {
    texture = "particlesystems/p_foam",
    position = "dLocus",
    direction = {1, 0},
    spread = 90,
    gate = "gEffectActive",
    rate = 30,
    life = {800, 1300},
    speed = {0.005, 0.03},
    drag = 0.001,
    colour = {{1, 1, 1, 1}, {0.85, 0.95, 1, 1}},
    alpha = {0, 0.6, 0.35, 0},
    size = {0.4, 0.5, 0.55},
    angle = {0, 6.28},
    spin = {-0.001, 0.001},
    max = 70,
  },
  -- 2. The wet sheen: a faint blue film over the swept cells.
  {
    texture = "particlesystems/p_smoke",
    position = "dLocus",
    direction = {1, 0},
    spread = 60,
    gate = "gEffectActive",
    rate = 18,
    life = {900, 1300},
    speed = {0.005, 0.015},
    colour = {{0.35, 0.7, 1, 1}, {0.45, 0.78, 1, 1}},
    alpha = {0, 0.45, 0},
    size = {0.7, 0.85},
    angle = {0, 6.28},
    max = 30,
  },
  -- 3. Splashes: drops that hop out of the water behind the wave and fall back.
  {
    texture = "particlesystems/p_drop",
    position = "dLocus",
    direction = {0, -1},
    spread = 70,
    gate = "gEffectActive",
    rate = 18,
    life = {300, 500},
    speed = {0.06, 0.14},
    gravity = {0, 0.0008},
    colour = {{0.8, 0.93, 1, 1}},
    alpha = {1, 1, 0},
    size = {0.32, 0.22},
    max = 20,
  },
  -- 4. Sparkles on the wet cells.
  {
    texture = "particlesystems/p_spark",
    position = "dLocus",
    gate = "gEffectActive",
    rate = 8,
    life = {200, 400},
    speed = {0, 0.01},
    colour = {{1, 1, 1, 1}, {0.8, 0.92, 1, 1}},
    alpha = {0, 0.8, 0},
    size = {0.25, 0.4},
    additive = true,
    max = 10,
  },
}

-- The wake covers the whole height of the row behind the wave.
function update(ms)
  emitters[1].offset = {-14 - math.random() * 14, math.random() * 36 - 18}
  emitters[2].offset = {-20 - math.random() * 10, math.random() * 20 - 10}
  emitters[3].offset = {-10 - math.random() * 20, math.random() * 30 - 12}
  emitters[4].offset = {-10 - math.random() * 30, math.random() * 36 - 18}
end
