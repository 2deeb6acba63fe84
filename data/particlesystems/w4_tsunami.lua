-- w4_tsunami.lua: the wave that rolls along one row of the board, from left to right. dLocus is the wave's
-- front; the game moves it 1.8 px every 16 ms (about 0.11 px per ms) and restarts this script for every
-- wave with "gEffectActive = true;", then closes the gate when the wave has left the row. Every emitter is
-- gated: when the gate closes the wave stops at once and what is left of it falls apart within 0.8 s.
-- The board's cells are 40 px, so the wave stands about 56 px high over its 40 px row.

local WAVE = 0.1125   -- px per ms, the speed at which the game moves the wave

emitters = {
  -- 1. The body of water: deep blue masses that travel with the front, a little slower, so the wave has a
  --    back that trails off behind it.
  {
    texture = "particlesystems/p_smoke",
    position = "dLocus",
    direction = {1, 0},
    spread = 12,
    gate = "gEffectActive",
    burst = 8,
    rate = 90,
    life = {380, 560},
    speed = {WAVE * 0.6, WAVE * 0.95},
    colour = {{0.2, 0.58, 1, 1}, {0.12, 0.45, 0.92, 1}, {0.2, 0.55, 0.95, 1}},
    alpha = {0, 0.95, 0.8, 0},
    size = {0.7, 0.9, 0.8},
    angle = {0, 6.28},
    spin = {-0.002, 0.002},
    max = 70,
  },
  -- 2. The crest: white foam riding on top of the front; it rises, rolls forward over the face and sinks,
  --    the curl of a breaking wave.
  {
    texture = "particlesystems/p_foam",
    position = "dLocus",
    direction = {1, -0.35},
    spread = 16,
    gate = "gEffectActive",
    burst = 4,
    rate = 50,
    life = {300, 440},
    speed = {WAVE * 0.95, WAVE * 1.2},
    gravity = {0, 0.0003},
    colour = {{1, 1, 1, 1}, {0.88, 0.96, 1, 1}},
    alpha = {0, 1, 0.9, 0},
    size = {0.35, 0.55, 0.45},
    angle = {0, 6.28},
    spin = {0.002, 0.006},
    max = 30,
  },
  -- 3. Spray: drops thrown up and ahead of the crest that fall back under their weight.
  {
    texture = "particlesystems/p_drop",
    position = "dLocus",
    direction = {0.7, -1},
    spread = 50,
    gate = "gEffectActive",
    rate = 40,
    life = {350, 600},
    speed = {0.1, 0.2},
    gravity = {0, 0.0007},
    colour = {{0.85, 0.95, 1, 1}, {0.6, 0.85, 1, 1}},
    alpha = {1, 0.9, 0},
    size = {0.45, 0.3},
    max = 40,
  },
  -- 4. Glints of light on the water.
  {
    texture = "particlesystems/p_spark",
    position = "dLocus",
    direction = {1, 0},
    spread = 40,
    gate = "gEffectActive",
    rate = 12,
    life = {150, 260},
    speed = {0.08, 0.11},
    colour = {{1, 1, 1, 1}},
    alpha = {0, 0.9, 0},
    size = {0.25, 0.4},
    angle = {0, 0.8},
    additive = true,
    max = 8,
  },
}

-- Each step the new water starts somewhere on the wave's face: low and behind for the body, high and in
-- front for the crest, so the front leans forward like a breaking wave.
function update(ms)
  local h = math.random() * 2 - 1                  -- -1 top of the wave, 1 its foot
  emitters[1].offset = {-8 - (h + 1) * 5 - math.random() * 8, h * 20 + 2}
  local c = math.random()                          -- 0 top of the crest, 1 down its face
  emitters[2].offset = {-6 + c * 10, -24 + c * 22}
  emitters[3].offset = {4, -22 + math.random() * 16}
  emitters[4].offset = {math.random() * 12 - 14, math.random() * 40 - 22}
end
