// The power-ups' particle scripts as they ship in the built data tree: each one loads without a complaint,
// names only pictures and scripts that exist, and plays through its power-up's use the way the power-up
// drives it: the gate opened and closed at the power-up's times, the sprite moved along its path every
// 16 ms game step and the system stepped every 12 ms like the particle task. Effects that the power-up
// keeps loaded between uses must wait without ever becoming done; the boom must end in time; every effect
// must stop emitting when its gate closes and be gone before the power-up stops drawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/file.h"
#include "gfx/renderer.h"
#include "gfx/texture.h"
#include "harness.h"
#include "particles/luaparticlesystem.h"
#include "point_source.h"
#include "script/script.h"

namespace {

using PG50::str;
using PG50::TLuaParticleSystem;
using PG50::TVec2;

constexpr int kStepMs = 12;       // one update of the particle task
constexpr int kGameStepMs = 16;   // one animation step of the play window, which moves the sprites

// A cell's centre on the 20 x 10 board of 40 px cells.
TVec2 Cell(int column, int row) { return TVec2(column * 40.0f + 92, row * 40.0f + 130); }

// Where the power-ups put their sprites, by game step.
// The lightning struck at column 8, row 6: the cloud sits 60 px right of the cell and 100 px above it.
TVec2 LightningCloud(int) { return Cell(8, 6) + TVec2(60, -100); }
TVec2 LightningCell(int) { return Cell(8, 6); }
TVec2 ChainCloud(int) { return TVec2(512, 384); }

// The tsunami sweeps row 5 from one cell before column 1 to one cell past column 20, 1.8 px a step; the
// landslide column 10 from above row 1 to below row 10. The tail follows only while over the run.
constexpr float kSweepStep = 1.8f;
constexpr float kRowFirst = 132, kRowLast = 892;      // x of columns 1 and 20
constexpr float kColumnFirst = 170, kColumnLast = 530;  // y of rows 1 and 10
float Sweep(float first, float last, int step) { return std::min(first - 40 + kSweepStep * step, last + 40); }
// Game steps until the front has passed the last cell by 40 px (the gate closes then), and until it is
// strictly past the first cell (the tail's gate opens then).
int StepsTo(float from, float to) { return static_cast<int>(std::ceil((to - from) / kSweepStep)); }
const int kRowCloseMs = StepsTo(kRowFirst - 40, kRowLast + 40) * kGameStepMs;
const int kColumnCloseMs = StepsTo(kColumnFirst - 40, kColumnLast + 40) * kGameStepMs;
const int kTailOpenMs = (StepsTo(-40, 0) + 1) * kGameStepMs;
TVec2 TsunamiFront(int step) { return TVec2(Sweep(kRowFirst, kRowLast, step), Cell(1, 5).y); }
TVec2 TsunamiTail(int step) { return TVec2(std::clamp(Sweep(kRowFirst, kRowLast, step), kRowFirst, kRowLast), 330); }
TVec2 LandslideFront(int step) { return TVec2(Cell(10, 1).x, Sweep(kColumnFirst, kColumnLast, step)); }
TVec2 LandslideTail(int step) {
    return TVec2(492, std::clamp(Sweep(kColumnFirst, kColumnLast, step), kColumnFirst, kColumnLast));
}
// The hurricane's eye runs 1.8 px a step round a circle of radius 40 about column 10, row 5.
TVec2 HurricaneEye(int step) {
    const float radius = 40;
    const float theta = kSweepStep * static_cast<float>(step) / radius;
    return Cell(10, 5) + TVec2(std::sin(theta) * radius, std::cos(theta) * radius);
}

enum class Life {
    kKept,        // loaded once with the power-up; only the gate is switched for each use
    kRestarted,   // loaded afresh for each use
    kOneShot,     // loaded afresh for each use, fires once and must end by itself
};

struct EffectCase {
    const char* name;
    const char* script;
    Life life;
    TVec2 (*path)(int gameStep);
    int openAt;     // ms into the use at which the power-up sends "gEffectActive = true;"
    int closeAt;    // ms at which it sends "gEffectActive = false;" (-1: never)
    int goneBy;     // ms at which the power-up stops drawing: no particle may live then
    float reach;    // px a particle may be from its sprite's path: the effect stays on its cells
};

// The times are the power-ups' own: the lightning flickers until 6.14 s and ends after 8.4 s, its boom
// shows from 6.14 s on; the sweeps close at the end of their run and stop drawing 3 s later; the hurricane
// closes at 7 s and runs at least until 8.7 s; the chain lightning closes at 6.14 s and ends at 8.74 s.
const EffectCase kEffects[] = {
    {"LightningCloud", "particlesystems/w3_lightning_cloud.lua", Life::kKept, LightningCloud, 0, 6140, 8400, 100},
    {"LightningRumble", "particlesystems/w3_lightning_rumble.lua", Life::kKept, LightningCloud, 0, 6140, 8400, 110},
    {"LightningBoom", "particlesystems/w3_lightning_boom.lua", Life::kOneShot, LightningCell, 0, -1, 2200, 120},
    {"Tsunami", "particlesystems/w4_tsunami.lua", Life::kRestarted, TsunamiFront, 0, kRowCloseMs,
     kRowCloseMs + 3000, 90},
    {"TsunamiTail", "particlesystems/w4_tsunami_tail.lua", Life::kRestarted, TsunamiTail, kTailOpenMs, kRowCloseMs,
     kRowCloseMs + 3000, 90},
    {"Landslide", "particlesystems/w5_landslide.lua", Life::kRestarted, LandslideFront, 0, kColumnCloseMs,
     kColumnCloseMs + 3000, 110},
    {"LandslideTail", "particlesystems/w5_landslide_tail.lua", Life::kRestarted, LandslideTail, kTailOpenMs,
     kColumnCloseMs, kColumnCloseMs + 3000, 80},
    {"Hurricane", "particlesystems/w2_hurricane.lua", Life::kKept, HurricaneEye, 0, 7000, 8700, 130},
    {"ChainLightningCloud", "particlesystems/w6_chainlightning_cloud.lua", Life::kKept, ChainCloud, 0, 6140, 8740,
     200},
};

// Failure messages name the effect instead of dumping the case's bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

using vtest::PointSource;

// Stands in for the particle sprite's "CreateFx": records every child spec a script asks for.
int RecordCreateFx(lua_State* L) {
    auto* specs = static_cast<std::vector<std::string>*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (specs != nullptr && lua_istable(L, 1)) {
        lua_getfield(L, 1, "spec");
        const char* spec = lua_tostring(L, -1);
        specs->push_back(spec ? spec : "");
        lua_pop(L, 1);
    }
    return 0;
}

// What one use of an effect did.
struct UseTrace {
    uint64_t bornBeforeOpen = 0;   // particles born before the gate opened
    uint64_t bornWhileOpen = 0;
    uint64_t bornAfterClose = 0;   // born in any step after the gate closed
    int firstBirthAt = -1;         // ms into the use of the first particle
    int doneAt = -1;               // first ms at which the system reported done
    int lastLiveAt = -1;           // last ms at which a particle lived
    float farthest = 0;            // largest distance of a particle from the path so far
    std::vector<uint64_t> bornByEmitter;
    size_t drawn = 0;              // quads of the frame drawn halfway through the open time
    std::set<std::string> drawnPictures;
};

class EffectScript : public vtest::HarnessTest, public ::testing::WithParamInterface<EffectCase> {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options;   // the built data tree, $VELTRANA_DATA
        options.startEngine = false;
        return options;
    }

    void SetUp() override {
        vtest::HarnessTest::SetUp();
        PG50::TRenderer::Reset();
        ASSERT_TRUE(PG50::pfFileExists("particlesystems/magic_glow.png"))
            << "no built data tree at " << harness->DataDir() << " (cmake --build <build> --target data)";
        system = std::make_unique<TLuaParticleSystem>();
        system->RegisterDataSource("dLocus", &locus);
        system->RegisterDataSource("dUp", &up);
        // Registered before the script runs, as the sprite does; NewScript carries it over.
        lua_pushlightuserdata(system->GetState(), &childSpecs);
        lua_pushcclosure(system->GetState(), RecordCreateFx, 1);
        lua_setglobal(system->GetState(), "CreateFx");
    }
    void TearDown() override {
        system.reset();
        PG50::TRenderer::Reset();
        vtest::HarnessTest::TearDown();
    }

    const EffectCase& Effect() const { return GetParam(); }

    void Send(const char* code) {
        ASSERT_TRUE(system->GetScript()->DoLuaString(code, -1, 0)) << system->GetScript()->GetLastError().c_str();
    }

    bool Load() {
        if (Effect().life != Life::kKept) system->NewScript();
        return system->Load(str(Effect().script));
    }

    std::vector<std::string> Complaints() const {
        std::vector<std::string> lines;
        for (const std::string& line : harness->DebugLines()) {
            if (line.find("!E!") != std::string::npos || line.find("!W!") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // One use from the power-up's start (ms 0) to the moment it stops drawing; `idleBefore` ms of waiting
    // with the gate closed come first (counted as before the opening).
    UseTrace Use(int idleBefore = 0) {
        const EffectCase& c = Effect();
        UseTrace trace;
        trace.bornByEmitter.assign(system->GetEmitterCount(), 0);
        TVec2 low = c.path(0), high = c.path(0);
        bool opened = false, closed = false;
        const int drawAt = c.closeAt > 0 ? (c.openAt + c.closeAt) / 2 : c.openAt + 120;
        for (int t = -idleBefore; t <= c.goneBy; t += kStepMs) {
            const TVec2 at = c.path(std::max(0, t) / kGameStepMs);
            locus.value = at;
            low = TVec2(std::min(low.x, at.x), std::min(low.y, at.y));
            high = TVec2(std::max(high.x, at.x), std::max(high.y, at.y));
            if (!opened && t >= c.openAt) {
                Send("gEffectActive = true;");
                opened = true;
            }
            if (!closed && c.closeAt >= 0 && t >= c.closeAt) {
                Send("gEffectActive = false;");
                closed = true;
            }
            if (system->IsDone()) {
                if (trace.doneAt < 0 && t >= 0) trace.doneAt = t;
                continue;   // the particle task stops stepping a done system
            }
            const uint64_t before = system->GetEmittedCount();
            system->Update(kStepMs);
            const uint64_t born = system->GetEmittedCount() - before;
            if (born > 0 && trace.firstBirthAt < 0 && opened) trace.firstBirthAt = t;
            (!opened ? trace.bornBeforeOpen : !closed ? trace.bornWhileOpen : trace.bornAfterClose) += born;
            if (system->GetParticleCount() > 0) trace.lastLiveAt = t;
            for (const PG50::TParticle& p : system->GetParticles()) {
                // Particles born in this step have not aged yet.
                if (p.age == 0 && p.emitter < trace.bornByEmitter.size()) ++trace.bornByEmitter[p.emitter];
                const float dx = std::max({low.x - p.position.x, 0.0f, p.position.x - high.x});
                const float dy = std::max({low.y - p.position.y, 0.0f, p.position.y - high.y});
                trace.farthest = std::max(trace.farthest, std::sqrt(dx * dx + dy * dy));
            }
            if (t >= drawAt && trace.drawn == 0) Draw(trace);
        }
        if (trace.doneAt < 0 && system->IsDone()) trace.doneAt = c.goneBy;
        return trace;
    }

    void Draw(UseTrace& trace) {
        PG50::THeadlessBackend& backend = harness->Backend();
        backend.ClearRecords();
        backend.BeginFrame();
        PG50::TRenderer::Begin2d();
        system->Draw(PG50::TVec3());
        PG50::TRenderer::End2d();
        backend.EndFrame();
        for (const auto& record : backend.GetFrameDraws()) {
            ++trace.drawn;
            trace.drawnPictures.emplace(record.source);
        }
    }

    PointSource locus{TVec2(400, 300)};
    PointSource up{TVec2(0, -1)};
    std::vector<std::string> childSpecs;
    std::unique_ptr<TLuaParticleSystem> system;
};

TEST_P(EffectScript, LoadsWithoutComplaintAndNamesOnlyPicturesThatExist) {
    ASSERT_TRUE(Load()) << Effect().script;
    EXPECT_TRUE(system->has_data());
    ASSERT_GT(system->GetEmitterCount(), 0u);
    for (size_t i = 0; i < system->GetEmitterCount(); ++i) {
        const str& texture = system->GetEmitter(i).texture;
        ASSERT_FALSE(texture.empty()) << "emitter " << i + 1 << " draws nothing";
        EXPECT_TRUE(PG50::TTexture::Get(texture)) << "emitter " << i + 1 << ": " << texture.c_str();
    }
    EXPECT_TRUE(Complaints().empty()) << Complaints().front();
}

TEST_P(EffectScript, PlaysItsUseAsThePowerUpDrivesIt) {
    const EffectCase& c = Effect();
    ASSERT_TRUE(Load()) << c.script;
    // A kept effect sits loaded, undrawn and closed, until its power-up is first fired; a tail waits for the
    // wave to reach the run.
    const int idle = c.life == Life::kKept ? 1000 : 0;
    const UseTrace first = Use(idle);

    EXPECT_EQ(first.bornBeforeOpen, 0u) << "emitted before its gate opened";
    EXPECT_GE(first.bornWhileOpen, 20u);
    ASSERT_GE(first.firstBirthAt, c.openAt);
    EXPECT_LE(first.firstBirthAt, c.openAt + 250) << "slow to show after its gate opened";
    if (c.closeAt >= 0) {
        EXPECT_EQ(first.bornAfterClose, 0u) << "still emitting after its gate closed";
    }
    EXPECT_LT(first.lastLiveAt, c.goneBy) << "particles still live when the power-up stops drawing";
    EXPECT_LE(first.farthest, c.reach) << "strays too far from its cells";

    for (size_t i = 0; i < first.bornByEmitter.size(); ++i) {
        EXPECT_GT(first.bornByEmitter[i], 0u) << "emitter " << i + 1 << " never shows";
    }
    // Every emitter must show again on the next use, not only the effect as a whole.
    auto showsAgain = [](const UseTrace& before, const UseTrace& after) {
        ASSERT_EQ(after.bornByEmitter.size(), before.bornByEmitter.size());
        for (size_t i = 0; i < before.bornByEmitter.size(); ++i) {
            EXPECT_GT(after.bornByEmitter[i], 0u) << "emitter " << i + 1 << " does not show on the next use";
        }
    };

    EXPECT_GT(first.drawn, 0u);
    for (const std::string& picture : first.drawnPictures) {
        EXPECT_NE(picture.find("/particlesystems/"), std::string::npos) << picture;
    }

    switch (c.life) {
        case Life::kKept: {
            EXPECT_EQ(first.doneAt, -1) << "done between uses: the particle task would drop it for good";
            const UseTrace second = Use(500);
            EXPECT_EQ(second.bornBeforeOpen, 0u);
            EXPECT_GE(second.bornWhileOpen, 20u) << "a kept effect must show again on the next use";
            EXPECT_EQ(second.bornAfterClose, 0u);
            EXPECT_EQ(second.doneAt, -1);
            showsAgain(first, second);
            break;
        }
        case Life::kOneShot: {
            ASSERT_GE(first.doneAt, 0) << "a one-shot effect must end";
            EXPECT_LE(first.doneAt, c.goneBy);
            ASSERT_TRUE(Load());
            const UseTrace again = Use();
            EXPECT_GE(again.bornWhileOpen, 20u) << "loaded afresh, it fires again";
            EXPECT_GE(again.doneAt, 0);
            showsAgain(first, again);
            break;
        }
        case Life::kRestarted: {
            ASSERT_TRUE(Load());
            const UseTrace again = Use();
            EXPECT_EQ(again.bornBeforeOpen, 0u);
            EXPECT_GE(again.bornWhileOpen, 20u);
            EXPECT_EQ(again.bornAfterClose, 0u);
            showsAgain(first, again);
            break;
        }
    }

    EXPECT_TRUE(system->has_data()) << "the script failed while running";
    EXPECT_TRUE(Complaints().empty()) << Complaints().front();
    // Child effects a script asks for are named relative to its folder.
    for (const std::string& spec : childSpecs) {
        TLuaParticleSystem child;
        EXPECT_TRUE(child.Load(str("particlesystems/" + spec))) << "CreateFx names " << spec;
    }
}

INSTANTIATE_TEST_SUITE_P(PowerUps, EffectScript, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// Every effect script the data tree ships is played through above, and every script played there ships:
// the list is the tree's own folder, so a script added or renamed without its case shows here.
class EffectScriptList : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options;   // the built data tree, $VELTRANA_DATA
        options.startEngine = false;
        return options;
    }
};

TEST_F(EffectScriptList, EveryShippedScriptIsPlayedThrough) {
    const std::filesystem::path folder = harness->DataDir() / "particlesystems";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no built data tree at " << harness->DataDir();
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The documented pattern of the effects, which no power-up plays.
        if (entry.path().extension() == ".lua" && name != "example.lua") shipped.insert("particlesystems/" + name);
    }
    std::set<std::string> covered;
    for (const EffectCase& c : kEffects) covered.insert(c.script);
    for (const std::string& script : shipped) EXPECT_EQ(covered.count(script), 1u) << script << " has no case";
    for (const std::string& script : covered) EXPECT_EQ(shipped.count(script), 1u) << script << " is not shipped";
    // The nine scripts of the power-ups that use particles: hurricane, lightning (cloud, rumble, boom),
    // tsunami and landslide with their tails, and the chain lightning's cloud.
    EXPECT_EQ(shipped.size(), 9u);
}

}  // namespace
