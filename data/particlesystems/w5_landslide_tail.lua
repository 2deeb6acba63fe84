-- w5_landslide_tail.lua: what the landslide leaves behind on its column: a cloud of dust that hangs and
-- settles, and gravel trickling after the slide. dLocus follows the front while it is over the column; the
-- game restarts this script with each slide but opens the gate ("gEffectActive = true;") only once the front
-- is over the first cell, and closes it when the slide leaves the column. Gated emitters without a duration:
-- nothing shows before the gate opens, and the dust is gone within 1.5 s after it closes.

emitters = {
  -- 1. Dust hanging over the swept cells, slowly spreading and thinning.
  {
    texture = "particlesystems/p_dust",
    position = "dLocus",
    direction = {0, -1},
    spread = 360,
    gate = "gEffectActive",
    rate = 26,
    life = {900, 1400},
    speed = {0.004, 0.02},
    drag = 0.0008,
    colour = {{0.78, 0.62, 0.42, 1}, {0.74, 0.6, 0.44, 1}},
    alpha = {0, 0.6, 0.35, 0},
    size = {0.6, 0.9, 1.1},
    angle = {0, 6.28},
    spin = {-0.001, 0.001},
    max = 50,
  },
  -- 2. Gravel trickling down behind the slide.
  {
    texture = "particlesystems/p_rock",
    position = "dLocus",
    direction = {0, 1},
    spread = 40,
    gate = "gEffectActive",
    rate = 14,
    life = {350, 600},
    speed = {0.03, 0.08},
    gravity = {0, 0.0002},
    colour = {{0.85, 0.78, 0.7, 1}},
    alpha = {1, 1, 0},
    size = {0.3, 0.4},
    angle = {0, 6.28},
    spin = {-0.01, 0.01},
    max = 16,
  },
  -- 3. Small clods that hop off the column's sides.
  {
    texture = "particlesystems/p_debris",
    position = "dLocus",
    direction = {0, -1},
    spread = 120,
    gate = "gEffectActive",
    rate = 12,
    life = {300, 450},
    speed = {0.05, 0.1},
    gravity = {0, 0.0007},
    colour = {{0.55, 0.4, 0.27, 1}},
    alpha = {1, 1, 0},
    size = {0.25, 0.35},
    angle = {0, 6.28},
    spin = {-0.012, 0.012},
    max = 14,
  },
}

-- The dust fills the whole width of the column above the front.
function update(ms)
  emitters[1].offset = {(math.random() * 2 - 1) * 18, -14 - math.random() * 16}
  emitters[2].offset = {(math.random() * 2 - 1) * 14, -10 - math.random() * 20}
  emitters[3].offset = {(math.random() * 2 - 1) * 16, -10 - math.random() * 16}
end
