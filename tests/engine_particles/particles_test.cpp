// The Lua particle system on the headless backend: scripts, emitters, data sources, drawing, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "../engine_gfx/gfx_fixture.h"
#include "base/file.h"
#include "gfx/renderer.h"
#include "particles/luaparticlesystem.h"
#include "point_source.h"
#include "script/script.h"

namespace {

using PG50::str;
using PG50::TLuaParticleSystem;
using PG50::TVec2;
using PG50::TVec3;

using vtest::PointSource;

// The way the game talks to a particle script: through the system's own script object.
void RunLua(TLuaParticleSystem& system, const char* code) {
    // A failed ASSERT leaves only this helper, not the test that called it. It does keep a null
    // script from being used in the lines below.
    ASSERT_NE(system.GetScript(), nullptr);
    EXPECT_EQ(system.GetScript()->GetState(), system.GetState());
    ASSERT_TRUE(system.GetScript()->DoLuaString(code, -1, 0)) << system.GetScript()->GetLastError().c_str();
}

class ParticleTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        gfxtest::GfxTest::SetUp();
        // Built after the base fixture, whose harness takes the debug output and the draws, and
        // destroyed before it in TearDown.
        system = std::make_unique<TLuaParticleSystem>();
        system->RegisterDataSource("dLocus", &locus);
        system->RegisterDataSource("dUp", &up);
    }
    void TearDown() override {
        system.reset();
        gfxtest::GfxTest::TearDown();
    }

    // Loads a script written into the data tree under particlesystems/.
    bool LoadScript(const std::string& file, const std::string& code) {
        // The path given to Load is also the one that error messages and warnings name, so tests
        // can search the debug output for it.
        harness->WriteDataFile("particlesystems/" + file, code);
        return system->Load(str("particlesystems/" + file));
    }

    // Steps the system the way the game's particle task does, `ms` in 12 ms steps; returns the time
    // at which it became done, or -1.
    int RunUntilDone(int ms) {
        // Done is checked before each step, so the result is the time already stepped: a system
        // that ends in its second step gives 24. The time is rounded up to whole steps; 500 means
        // 42 steps, or 504 ms.
        for (int t = 0; t < ms; t += 12) {
            if (system->IsDone()) return t;
            system->Update(12);
        }
        return system->IsDone() ? ms : -1;
    }

    // The system gets the addresses of these two sources, and tests change their values between
    // steps. Declared before the system, they are also destroyed after it.
    PointSource locus{TVec2(400, 300)};
    PointSource up{TVec2(0, -1)};
    std::unique_ptr<TLuaParticleSystem> system;
};

std::string ReadSourceFile(const std::string& relative) {
    // The environment variable wins over the directory compiled in, and an empty one counts as
    // unset. A file that cannot be opened gives an empty string, which the caller has to check.
    const char* root = std::getenv("VELTRANA_SOURCE");
    std::ifstream in(std::string(root && *root ? root : VELTRANA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ParticleTest, ExampleScriptEmitsMovesUpAndEnds) {
    const std::string example = ReadSourceFile("data/particlesystems/example.lua");
    ASSERT_FALSE(example.empty()) << "data/particlesystems/example.lua";
    // The script's picture is made up here, so that its draws can be found by file name later.
    WritePicture("particlesystems/magic_glow.png", 16, 16);
    ASSERT_TRUE(LoadScript("example.lua", example));
    EXPECT_EQ(system->GetEmitterCount(), 2u);
    EXPECT_FALSE(system->IsDone());
    RunLua(*system, "gEffectActive = true;");

    system->Update(12);
    ASSERT_GE(system->GetParticleCount(), 12u);   // the sparks' burst
    for (const PG50::TParticle& p : system->GetParticles()) {
        // Newborn particles have not moved yet, so they all still stand at the x of dLocus.
        EXPECT_NEAR(p.position.x, 400, 0.01);
    }
    // With the step above this makes eleven steps, the 132 ms that are added to doneAt further
    // down.
    for (int i = 0; i < 10; ++i) system->Update(12);
    // Thrown up a cone around dUp: after 120 ms every spark is above the emitter.
    int above = 0, sparks = 0;
    for (const PG50::TParticle& p : system->GetParticles()) {
        // Only the first emitter's particles are held to rising; those of the other one are passed
        // over.
        if (p.emitter != 0 || p.age <= 0) continue;   // the newest have not moved yet
        ++sparks;
        if (p.position.y < 300) ++above;
    }
    // Without this lower bound the next check would also pass with no sparks at all, as 0 equals
    // 0.
    EXPECT_GT(sparks, 12);
    EXPECT_EQ(above, sparks);

    harness->Backend().BeginFrame();
    system->Draw(TVec3());
    // One draw for each particle, whichever of the two emitters it came from.
    EXPECT_EQ(harness->FrameDrawsOf("magic_glow.png").size(), system->GetParticleCount());

    // 800 ms of emission, at most 900 ms of life after that; 132 ms have run already.
    const int doneAt = RunUntilDone(3000);
    ASSERT_GE(doneAt, 0);
    EXPECT_GT(doneAt + 132, 800);
    // The 24 ms are two steps of slack, as emission and death both fall on step boundaries. The
    // latest end allowed is thus 1724 ms after the start.
    EXPECT_LE(doneAt + 132, 800 + 900 + 24);
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST_F(ParticleTest, GatedEmitterWaitsForItsGlobalAndFiresEachOpening) {
    ASSERT_TRUE(LoadScript("gate.lua",
                           "emitters = { { gate = 'gEffectActive', burst = 2, life = 100, rate = 0 } }\n"));
    // The global has not been set yet, so 600 ms pass with the gate reading nil, which counts as
    // closed.
    for (int i = 0; i < 50; ++i) system->Update(12);
    EXPECT_EQ(system->GetEmittedCount(), 0u);
    EXPECT_FALSE(system->IsDone()) << "a closed gate may still open";

    RunLua(*system, "gEffectActive = true;");
    system->Update(12);
    EXPECT_EQ(system->GetEmittedCount(), 2u);
    system->Update(12);
    EXPECT_EQ(system->GetEmittedCount(), 2u) << "a burst fires once per opening";

    // In plain Lua 0 is true, yet the gate has to take it as closed just like false. Each closing
    // needs an Update of its own, or the system would never see the gate shut and would not burst
    // again.
    for (const char* off : {"gEffectActive = false;", "gEffectActive = 0;"}) {
        RunLua(*system, off);
        system->Update(12);
        RunLua(*system, "gEffectActive = true;");
        system->Update(12);
    }
    // The first opening gave 2, and the two reopenings in the loop gave 2 each.
    EXPECT_EQ(system->GetEmittedCount(), 6u);
}

TEST_F(ParticleTest, EachEmitterFollowsItsOwnGate) {
    // Gates in a row, repeated and not: each emitter bursts when its own global is true.
    ASSERT_TRUE(LoadScript("gates.lua",
                           "emitters = { { gate = 'gA', burst = 1, life = 1000 }, { gate = 'gA', burst = 2, life = 1000 },\n"
                           "  { gate = 'gB', burst = 4, life = 1000 }, { burst = 8, life = 1000 },\n"
                           "  { gate = 'gA', burst = 16, life = 1000 }, { gate = 'gB', burst = 32, life = 1000 } }\n"
                           "gB = true\n"));
    system->Update(12);
    // The burst sizes are powers of two, so the sum tells exactly which emitters fired: 44 can
    // only be the two on gB and the one without a gate.
    EXPECT_EQ(system->GetEmittedCount(), 4u + 8u + 32u);
    RunLua(*system, "gA = true; gB = false");
    system->Update(12);
    // Opening gA adds 1 + 2 + 16, which makes 63. Closing gB adds nothing, and the emitter without
    // a gate does not burst again.
    EXPECT_EQ(system->GetEmittedCount(), 4u + 8u + 32u + 1u + 2u + 16u);
}

TEST_F(ParticleTest, GatedEmitterWithDurationFinishesAfterItsActiveTime) {
    ASSERT_TRUE(LoadScript("gated_duration.lua",
                           "emitters = { { gate = 'gOn', rate = 100, duration = 240, life = 120 } }\n"));
    // 600 ms is well past the duration of 240, so a clock that ran behind a closed gate would have
    // ended the emitter here.
    EXPECT_EQ(RunUntilDone(600), -1);
    RunLua(*system, "gOn = true");
    for (int i = 0; i < 10; ++i) system->Update(12);   // 120 ms on
    RunLua(*system, "gOn = false");
    for (int i = 0; i < 40; ++i) system->Update(12);   // off time does not count
    EXPECT_FALSE(system->IsDone());
    const uint64_t before = system->GetEmittedCount();
    // The rate is per second: 100 over 0.12 s gives 12, give or take one for rounding to steps.
    EXPECT_NEAR(static_cast<double>(before), 12, 1);
    RunLua(*system, "gOn = true");
    const int doneAt = RunUntilDone(1000);
    // Of the 240 ms duration 120 are left. The last particle then lives up to 120 ms more, and two
    // steps of slack put the latest end at 264.
    EXPECT_GE(doneAt, 120);
    EXPECT_LE(doneAt, 120 + 120 + 24);
    // The whole active time of 240 ms at 100 a second gives 24; the 480 ms with the gate shut must
    // add none.
    EXPECT_NEAR(static_cast<double>(system->GetEmittedCount()), 24, 1);
}

// The value of dUp for one run. It need not have length 1: {0, 3} checks that its length does not
// change the speed.
struct DirectionCase {
    TVec2 up;
};

class ParticleDirection : public ParticleTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ParticleDirection, ParticlesLeaveAlongTheUpSource) {
    up.value = GetParam().up;
    ASSERT_TRUE(LoadScript("dir.lua",
                           "emitters = { { position = 'dLocus', direction = 'dUp', spread = 0, speed = 0.1,\n"
                           "               burst = 1, life = 1000 } }\n"));
    // The particle is born in this step and stays at the locus, so only the 100 ms below move it:
    // 0.1 pixels per ms makes 10. For {0, 3} the direction becomes {0, 1} and the particle ends at
    // (400, 310).
    system->Update(12);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    system->Update(100);
    const TVec2 p = system->GetParticles()[0].position;
    const TVec2 dir = GetParam().up / GetParam().up.Length();
    EXPECT_NEAR(p.x, 400 + dir.x * 10, 0.01);
    EXPECT_NEAR(p.y, 300 + dir.y * 10, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Directions, ParticleDirection,
                         ::testing::Values(DirectionCase{{0, -1}}, DirectionCase{{1, 0}}, DirectionCase{{-1, 0}},
                                           DirectionCase{{0, 3}}));

TEST_F(ParticleTest, NewParticlesStartWhereTheLocusIsNow) {
    ASSERT_TRUE(LoadScript("follow.lua",
                           "emitters = { { position = 'dLocus', offset = {5, -5}, rate = 1000, life = 1000,\n"
                           "               max = 100 } }\n"));
    system->Update(12);
    locus.value = TVec2(100, 50);
    system->Update(12);
    const auto& particles = system->GetParticles();
    // 1000 a second is 12 in a step of 12 ms, so more than 12 means that both steps gave births
    // and front and back come from different ones.
    ASSERT_GT(particles.size(), 12u);
    // The list keeps the order of birth. The oldest stays at 400 + 5 although the source has moved
    // since, while the newest starts at 100 + 5 and 50 - 5.
    EXPECT_NEAR(particles.front().position.x, 405, 0.01);
    EXPECT_NEAR(particles.back().position.x, 105, 0.01);
    EXPECT_NEAR(particles.back().position.y, 45, 0.01);
}

TEST_F(ParticleTest, GravityColourAndSizeFollowTheLife) {
    WritePicture("particlesystems/dot.png", 8, 4);
    ASSERT_TRUE(LoadScript("life.lua",
                           "emitters = { { texture = 'particlesystems/dot', position = {100, 100}, burst = 1,\n"
                           "  life = 1000, gravity = {0, 0.001}, colour = {{1, 0, 0, 1}, {0, 0, 1, 1}},\n"
                           "  alpha = {1, 0.5}, size = {2, 4}, additive = true } }\n"));
    // The birth step leaves the age at 0, so the two steps of 250 ms bring it to exactly 500.
    system->Update(12);
    system->Update(250);
    system->Update(250);   // age 500: half its life
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_GT(system->GetParticles()[0].position.y, 100.0f);

    harness->Backend().BeginFrame();
    system->Draw(TVec3(10, 20, 0));
    auto draws = harness->FrameDrawsOf("dot.png");
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.blend, PG50::BlendMode::kAdditive);
    // Halfway between red and blue both channels are 0.5. Alpha goes from 1 to 0.5 on its own and
    // stands at 0.75.
    EXPECT_NEAR(d.color.r, 0.5, 0.01);
    EXPECT_NEAR(d.color.b, 0.5, 0.01);
    EXPECT_NEAR(d.color.a, 0.75, 0.01);
    // Size 3 at half life: an 8 x 4 picture drawn 24 x 12, centred on the particle plus the offset.
    const TVec2 p = system->GetParticles()[0].position;
    // Corners 0 and 2 lie diagonally opposite, so their difference is the drawn size and their
    // mean the centre.
    EXPECT_NEAR(d.quad.corners[2].x - d.quad.corners[0].x, 24, 0.01);
    EXPECT_NEAR(d.quad.corners[2].y - d.quad.corners[0].y, 12, 0.01);
    EXPECT_NEAR((d.quad.corners[0].x + d.quad.corners[2].x) / 2, p.x + 10, 0.01);
    EXPECT_NEAR((d.quad.corners[0].y + d.quad.corners[2].y) / 2, p.y + 20, 0.01);
}

TEST_F(ParticleTest, AdditiveAndNearestChooseHowTheQuadIsPut) {
    WritePicture("particlesystems/dot.png", 8, 4);
    struct Case {
        const char* fields;
        PG50::BlendMode blend;
    };
    const Case cases[] = {
        {"", PG50::BlendMode::kAlpha},
        {"additive = false, nearest = false", PG50::BlendMode::kAlpha},
        {"nearest = true", PG50::BlendMode::kAlphaNearest},
        {"additive = true", PG50::BlendMode::kAdditive},
        {"additive = true, nearest = true", PG50::BlendMode::kAdditive},   // added light has no nearest form
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case starts with a new system, without particles of the case before. The data
        // sources are not registered on it, which is enough because these scripts name none.
        system = std::make_unique<TLuaParticleSystem>();
        // The first case leaves a comma before the closing brace, which Lua allows in a table.
        ASSERT_TRUE(LoadScript("blend" + std::to_string(++n) + ".lua", std::string("emitters = { { texture = 'particlesystems/dot', burst = 1, "
                                                        "life = 1000, ") +
                                                c.fields + " } }\n"));
        system->Update(12);
        harness->Backend().BeginFrame();
        system->Draw(TVec3());
        const auto draws = harness->FrameDrawsOf("dot.png");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].blend, c.blend);
    }
}

TEST_F(ParticleTest, MissingTextureStillRunsAndCounts) {
    ASSERT_TRUE(LoadScript("nopic.lua",
                           "emitters = { { texture = 'particlesystems/not_there', burst = 5, life = 100 } }\n"));
    system->Update(12);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    harness->Backend().BeginFrame();
    system->Draw(TVec3());
    // Drawn a second time to show that the missing picture is reported once and not at every draw.
    system->Draw(TVec3());
    EXPECT_TRUE(harness->FrameDraws().empty());
    EXPECT_EQ(harness->DebugCount("not_there"), 1u);
    EXPECT_GE(RunUntilDone(500), 0);
}

TEST_F(ParticleTest, EmitterAndSystemCapsHold) {
    ASSERT_TRUE(LoadScript("cap.lua", "emitters = { { rate = 5000, life = 5000, max = 7 } }\n"));
    // 5000 a second would be 60 births in each step, and after 240 ms none has reached its life of
    // 5000 ms. Only `max` can hold the count at 7.
    for (int i = 0; i < 20; ++i) system->Update(12);
    EXPECT_EQ(system->GetParticleCount(), 7u);
}

TEST_F(ParticleTest, UpdateHookCanChangeAndFinishEmitters) {
    ASSERT_TRUE(LoadScript("hook.lua",
                           "emitters = { { rate = 10, life = 50 } }\n"
                           "local t = 0\n"
                           "function update(ms)\n"
                           "  t = t + ms\n"
                           "  emitters[1].rate = 1000\n"
                           "  if t >= 120 then emitters[1].finished = true end\n"
                           "end\n"));
    const int doneAt = RunUntilDone(1000);
    // The script's own rate of 10 would give about one particle in 120 ms. The hook's 1000 gives
    // about 12 a step, so passing 50 shows that its change took effect.
    EXPECT_GT(system->GetEmittedCount(), 50u);
    // The hook's own count reaches 120 in the tenth step and finishes the emitter there. What is
    // left then lives up to 50 ms, plus two steps of slack.
    EXPECT_GE(doneAt, 120);
    EXPECT_LE(doneAt, 120 + 50 + 24);
}

struct BrokenCase {
    // Becomes part of the test's name, so it must be unique in its list and hold only letters,
    // digits and underscores, as gtest demands.
    const char* name;
    const char* script;      // null: the file does not exist
    bool loads;              // the error shows only when the hook runs
    const char* expected;    // in the debug output
};

class BrokenScript : public ParticleTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScript, ReportsFileAndLineAndEndsEmpty) {
    const BrokenCase& c = GetParam();
    // bad.lua is left unwritten when the script is null, and that is the whole of the MissingFile
    // case.
    if (c.script) harness->WriteDataFile("particlesystems/bad.lua", c.script);
    EXPECT_EQ(system->Load("particlesystems/bad.lua"), c.loads);
    // Several steps, so that an error in the hook gets the chance to show up more than once; the
    // count of one below proves that it does not.
    for (int i = 0; i < 3; ++i) system->Update(12);
    EXPECT_TRUE(system->IsDone());
    EXPECT_EQ(system->GetParticleCount(), 0u);
    // A script that failed leaves the system as if nothing were loaded, also when Load succeeded
    // and the hook broke later.
    EXPECT_FALSE(system->has_data());
    EXPECT_TRUE(harness->DebugContains(c.expected)) << c.expected;
    EXPECT_EQ(harness->DebugCount("!E! particle script"), 1u);
    harness->Backend().BeginFrame();
    system->Draw(TVec3());
    EXPECT_TRUE(harness->FrameDraws().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BrokenScript,
    ::testing::Values(
        BrokenCase{"SyntaxError", "emitters = {\n  { rate = 10 \n", false, "particlesystems/bad.lua:3:"},
        BrokenCase{"RuntimeErrorAtLoad", "local x = nil\nx.y = 1\n", false, "particlesystems/bad.lua:2:"},
        BrokenCase{"NoFileAccess", "emitters = {}\nio.open('/etc/passwd')\n", false, "particlesystems/bad.lua:2:"},
        BrokenCase{"NoEmittersTable", "speed = 3\n", false, "sets no 'emitters' table"},
        BrokenCase{"MissingFile", nullptr, false, "particlesystems/bad.lua: cannot be read"},
        // A metamethod that fails while the emitter is read is the script's error, not the program's end.
        BrokenCase{"ErrorInAnEmittersIndex",
                   "emitters = { setmetatable({}, { __index = function() error('no such field') end }) }\n", false,
                   "particlesystems/bad.lua: emitter 1: particlesystems/bad.lua:1: no such field"},
        BrokenCase{"ErrorInUpdateHook",
                   "emitters = { { rate = 1000, life = 500 } }\nfunction update(ms)\n  error('boom')\nend\n", true,
                   "particlesystems/bad.lua:3: boom"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, BadFieldsWarnOnceAndKeepDefaults) {
    ASSERT_TRUE(LoadScript("fields.lua",
                           "emitters = { { rate = 'fast', life = {50, 60}, burst = 2 } }\n"
                           "function update(ms) end\n"));
    for (int i = 0; i < 5; ++i) system->Update(12);
    // The unusable rate falls back to 0, so nothing comes after the burst of 2. The pair given as
    // `life` is a valid range and brings no complaint.
    EXPECT_EQ(system->GetEmittedCount(), 2u);
    // The hook, though empty, makes the table be read again after each of the five steps, so the
    // bad field is met again and again but reported once.
    EXPECT_EQ(harness->DebugCount("'rate' should be a number"), 1u);
}

// The emitter tables are read again after every run of the hook; each case is one way a script may shape them.
struct RereadCase {
    const char* name;
    const char* script;
    // Compared with the texture as the script wrote it, without folder root or extension; empty
    // means no picture.
    const char* texture;     // the first emitter's fields after two steps
    float rate;
    // Red alone is enough to tell the colour keys apart. A single 1 is the default, one white key.
    std::vector<float> reds;   // of its colour keys
    std::vector<float> sizes;
};

class EmitterReread : public ParticleTest, public ::testing::WithParamInterface<RereadCase> {};

TEST_P(EmitterReread, TheTableAfterTheHookIsTheTruth) {
    const RereadCase& c = GetParam();
    ASSERT_TRUE(LoadScript("reread.lua", c.script));
    system->Update(12);
    // A second step is needed by ChangedTextIsReadAgain, whose hook changes the name only on its
    // second run.
    system->Update(12);
    ASSERT_EQ(system->GetEmitterCount(), 1u);
    // A reference into the system, taken after the last step so that no later reading of the
    // tables can change it under the checks.
    const PG50::TParticleEmitterDef& d = system->GetEmitter(0);
    EXPECT_EQ(d.texture.std_str(), c.texture);
    EXPECT_FLOAT_EQ(d.rate, c.rate);
    std::vector<float> reds;
    for (const PG50::TColor& colour : d.colours) reds.push_back(colour.r);
    EXPECT_EQ(reds, c.reds);
    EXPECT_EQ(d.sizes, c.sizes);
}

// Every script here has a hook, because the tables are read again only after one has run. The hook
// may be empty: OtherKeysAreIgnored and ColorWinsOverColour test the reading and not a change.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EmitterReread,
    ::testing::Values(
        // A field the hook takes away is back at its default: no picture, white, size 1.
        RereadCase{"RemovedFieldsFallBackToDefaults",
                   "emitters = { { texture = 'particlesystems/dot', rate = 10, colour = {{0.2, 0, 0, 1}, {0.4, 0, 0, 1}},\n"
                   "  size = {2, 3} } }\n"
                   "function update(ms)\n"
                   "  local e = emitters[1]\n"
                   "  e.texture = nil; e.colour = nil; e.size = nil; e.rate = 20\n"
                   "end\n",
                   "", 20, {1}, {1}},
        RereadCase{"ColorWinsOverColour",
                   "emitters = { { colour = {0.25, 0, 0, 1}, color = {0.75, 0, 0, 1}, rate = 5 } }\n"
                   "function update(ms) end\n",
                   "", 5, {0.75f}, {1}},
        // Fields that come through __index count, and a change to the table behind them is seen.
        RereadCase{"MetatableSuppliesFields",
                   "local base = { texture = 'particlesystems/dot', rate = 30, size = {2, 3} }\n"
                   "emitters = { setmetatable({ colour = {0.5, 0, 0, 1} }, { __index = base }) }\n"
                   "function update(ms) base.rate = 40 end\n",
                   "particlesystems/dot", 40, {0.5f}, {2, 3}},
        RereadCase{"OtherKeysAreIgnored",
                   "emitters = { { [1] = 5, [2.5] = 'x', rates = 3, [true] = 1, texture = 'particlesystems/dot',\n"
                   "  rate = 12 } }\n"
                   "function update(ms) emitters[1].extra = {} end\n",
                   "particlesystems/dot", 12, {1}, {1}},
        // A name that changes (a long one, past any small-string storage) is read anew.
        RereadCase{"ChangedTextIsReadAgain",
                   "emitters = { { texture = 'particlesystems/dot', size = 2 } }\n"
                   "local steps = 0\n"
                   "function update(ms)\n"
                   "  steps = steps + 1\n"
                   "  if steps == 2 then emitters[1].texture = 'particlesystems/a_much_longer_picture_name' end\n"
                   "end\n",
                   "particlesystems/a_much_longer_picture_name", 0, {1}, {2}}),
    [](const ::testing::TestParamInfo<RereadCase>& info) { return std::string(info.param.name); });

// What the hook returns says which emitter tables are read again after it. Each step the hook sets new rates
// on both emitters and gives its answer; the rates after one step show which tables were read.
struct HookAnswerCase {
    const char* name;
    // Pasted into the script as source, so text needs its own Lua quotes, and "2, 1" becomes two
    // return values.
    const char* answer;            // Lua after "return"; empty: the hook returns nothing
    std::vector<float> rates;      // of every emitter after one step
    bool warns;
    // Defaults to false, so only the case of the growing list has to name it.
    bool grow = false;             // the hook also adds a third emitter
};

class HookAnswer : public ParticleTest, public ::testing::WithParamInterface<HookAnswerCase> {};

TEST_P(HookAnswer, SaysWhichEmittersAreReadAgain) {
    const HookAnswerCase& c = GetParam();
    // The rates tell whether a table was read: 10 and 20 are from loading, 50 and 60 from the
    // hook. With the answer 2 only the second is read, which gives {10, 60}.
    const std::string script = std::string("emitters = { { rate = 10 }, { rate = 20 } }\n"
                                           "grow = false\n"
                                           "function update(ms)\n"
                                           "  emitters[1].rate = 50\n"
                                           "  emitters[2].rate = 60\n"
                                           "  if grow then emitters[3] = { rate = 70 } end\n") +
                               (std::string(c.answer).empty() ? "" : std::string("  return ") + c.answer + "\n") +
                               "end\n";
    // A script warns once per process: each case has its own.
    ASSERT_TRUE(LoadScript(std::string("answer_") + c.name + ".lua", script));
    // Set after loading, as the script itself sets grow to false when it runs. The third emitter
    // then first appears in the hook.
    if (c.grow) RunLua(*system, "grow = true");
    system->Update(12);
    std::vector<float> rates;
    for (size_t i = 0; i < system->GetEmitterCount(); ++i) rates.push_back(system->GetEmitter(i).rate);
    EXPECT_EQ(rates, c.rates);
    // The hook gives the same answer again here, so a warning at every step would make the count
    // below 2.
    system->Update(12);
    EXPECT_EQ(harness->DebugCount("update() should return"), c.warns ? 1u : 0u);
    // An answer that makes no sense is only warned about; unlike an error in the hook it does not
    // end the script.
    EXPECT_TRUE(system->has_data());
}

// A number past the end of the list reads nothing and is no mistake, whereas 0, a fraction, text
// or a table warns and reads everything. When the list has grown, even the answer false is
// overruled, as the new emitter has to be read.
INSTANTIATE_TEST_SUITE_P(
    Answers, HookAnswer,
    ::testing::Values(HookAnswerCase{"NothingReadsAll", "", {50, 60}, false},
                      HookAnswerCase{"NilReadsAll", "nil", {50, 60}, false},
                      HookAnswerCase{"TrueReadsAll", "true", {50, 60}, false},
                      HookAnswerCase{"FalseReadsNone", "false", {10, 20}, false},
                      HookAnswerCase{"ANumberReadsThatOne", "2", {10, 60}, false},
                      HookAnswerCase{"NumbersReadThoseOnes", "2, 1", {50, 60}, false},
                      HookAnswerCase{"ANumberPastTheListReadsNone", "5", {10, 20}, false},
                      HookAnswerCase{"AGrownListIsReadWhole", "false", {50, 60, 70}, false, true},
                      HookAnswerCase{"AFractionReadsAllAndWarns", "1.5", {50, 60}, true},
                      HookAnswerCase{"ZeroReadsAllAndWarns", "0", {50, 60}, true},
                      HookAnswerCase{"TextReadsAllAndWarns", "'first'", {50, 60}, true},
                      HookAnswerCase{"ATableReadsAllAndWarns", "{1}", {50, 60}, true}),
    [](const ::testing::TestParamInfo<HookAnswerCase>& info) { return std::string(info.param.name); });

// `area` spreads the births over an ellipse round the emitter's point, evenly over its surface.
struct AreaCase {
    const char* name;
    const char* area;      // the field's Lua value
    // What the system should make of `area`: a negative radius becomes 0, and an unusable value
    // becomes 0 for both, which is the plain point.
    float rx, ry;          // the ellipse that results
    bool warns;
};

class EmitterArea : public ParticleTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(EmitterArea, BirthsFillTheEllipse) {
    const AreaCase& c = GetParam();
    // `max` is as large as the burst, since a lower cap would cut births off and spoil the
    // statistics.
    ASSERT_TRUE(LoadScript("area.lua", std::string("emitters = { { position = {400, 300}, offset = {10, -20},\n"
                                                   "  burst = 2000, max = 2000, life = 1000, area = ") +
                                           c.area + " } }\n"));
    system->Update(12);
    const auto& particles = system->GetParticles();
    ASSERT_EQ(particles.size(), 2000u);
    float widest = 0, tallest = 0;
    int inner = 0;
    for (const PG50::TParticle& p : particles) {
        // The centre is position plus offset: 400 + 10 and 300 - 20.
        const float dx = p.position.x - 410, dy = p.position.y - 280;
        widest = std::max(widest, std::abs(dx));
        tallest = std::max(tallest, std::abs(dy));
        // A radius of 0 would divide by zero, so that axis is left out of the ellipse check. The
        // extremes further down hold it to the centre line instead.
        const float ex = c.rx > 0 ? dx / c.rx : 0, ey = c.ry > 0 ? dy / c.ry : 0;
        ASSERT_LE(ex * ex + ey * ey, 1.0001f) << dx << ", " << dy;
        // 0.25 is half the radius squared. With 2000 births the share inside scatters by about
        // 0.01, so the tolerance of 0.04 below leaves room for chance.
        if (ex * ex + ey * ey <= 0.25f) ++inner;
    }
    // The extremes reach near the rim; a zero radius keeps every birth on the point's line.
    EXPECT_NEAR(widest, c.rx, c.rx * 0.1f + 0.001f);
    // A tenth of the radius is allowed, so for 40 the extreme must lie between 36 and 44. The
    // extra 0.001 is what remains for a radius of 0.
    EXPECT_NEAR(tallest, c.ry, c.ry * 0.1f + 0.001f);
    // Even over the surface: the inner half-size ellipse holds a quarter of the births.
    if (c.rx > 0 && c.ry > 0) EXPECT_NEAR(inner / 2000.0, 0.25, 0.04);
    EXPECT_EQ(harness->DebugCount("'area' should be a radius or {rx, ry}"), c.warns ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EmitterArea,
                         ::testing::Values(AreaCase{"Ellipse", "{40, 10}", 40, 10, false},
                                           AreaCase{"NumberIsACircle", "25", 25, 25, false},
                                           AreaCase{"NegativeRadiusIsFlat", "{-5, 8}", 0, 8, false},
                                           AreaCase{"BadValueIsThePoint", "'wide'", 0, 0, true}),
                         [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// Gives back its upvalue plus one, so the result also tells whether the closure kept its upvalue.
int HostFunction(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, lua_upvalueindex(1)) + 1);
    return 1;
}

TEST_F(ParticleTest, NewScriptKeepsHostGlobalsAndSourcesOnly) {
    ASSERT_TRUE(LoadScript("first.lua", "emitters = { { burst = 3, life = 1000 } }\nscriptValue = 1\n"));
    system->Update(12);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    // The host puts its globals straight into the Lua state, without a script: a closure holding
    // 41 and a bare pointer.
    lua_State* L = system->GetState();
    int parent = 0;
    lua_pushnumber(L, 41);
    lua_pushcclosure(L, HostFunction, 1);
    lua_setglobal(L, "CreateFx");
    lua_pushlightuserdata(L, &parent);
    lua_setglobal(L, "gParent");

    system->NewScript();
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->IsDone());
    // Fetched anew, since the old pointer must not be relied on once NewScript has run.
    L = system->GetState();
    lua_getglobal(L, "scriptValue");
    // A global that the script set itself is gone, while the two that the host set are still
    // there.
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    lua_getglobal(L, "gParent");
    EXPECT_EQ(lua_touserdata(L, -1), &parent);
    lua_pop(L, 1);
    RunLua(*system, "hostResult = CreateFx()");
    lua_getglobal(L, "hostResult");
    // 41 + 1: the function came through together with the value it closes over.
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);

    // The source is not registered again, so the second script finds dLocus only if registrations
    // outlive NewScript.
    locus.value = TVec2(7, 8);
    ASSERT_TRUE(LoadScript("second.lua", "emitters = { { position = 'dLocus', burst = 1, life = 100 } }\n"));
    system->Update(12);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_EQ(system->GetParticles()[0].position, TVec2(7, 8));
}

TEST_F(ParticleTest, MissingDataSourceFallsBackToTheFixedPoint) {
    ASSERT_TRUE(LoadScript("nosource.lua",
                           "emitters = { { position = 'dNowhere', burst = 1, life = 100 } }\n"));
    // Null under a known name must be accepted even while a script is loaded. This script asks for
    // dNowhere, so its result does not hang on it.
    system->RegisterDataSource("dLocus", nullptr);
    system->Update(12);
    system->Update(12);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    // The script gives no point of its own, so the fallback is the default position, the origin.
    EXPECT_EQ(system->GetParticles()[0].position, TVec2(0, 0));
    EXPECT_EQ(harness->DebugCount("no two-value data source 'dNowhere'"), 1u);
}

TEST_F(ParticleTest, PrintGoesToTheDebugOutputNamingTheScript) {
    ASSERT_TRUE(LoadScript("talk.lua", "emitters = {}\nprint('hello', 3, nil)\n"));
    // The arguments are joined by tabs and nil is spelled out, as Lua's own print does.
    EXPECT_TRUE(harness->DebugContains("particle script particlesystems/talk.lua: hello\t3\tnil"));
}

// Nothing is ever loaded here: stepping and drawing must work before the first Load, and a caller
// waiting for the end must not wait forever.
TEST_F(ParticleTest, EmptySystemIsDone) {
    EXPECT_TRUE(system->IsDone());
    system->Update(12);
    harness->Backend().BeginFrame();
    system->Draw(TVec3());
    EXPECT_TRUE(harness->FrameDraws().empty());
}

}  // namespace
