// The particle sprites: "CreateFx" children found beside the script that makes them, the particle task's
// fixed steps, loading the main particle sprite, and the extra items an effect collects at its end.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TFxSprite;
using veltrana::TFxSpriteAnimTask;

// A script that emits for ever and counts its steps in the global `steps`.
constexpr const char* kCountingScript = R"(
emitters = { { texture = "particlesystems/p_spark", position = "dLocus", rate = 50, life = 200 } }
steps = 0
function update(ms) steps = steps + 1 end
)";

class FxSpriteTest : public PowerupTest {
protected:
    // Reads a number out of the sprite's own Lua state. lua_getglobal pushes the value, and the
    // pop takes it off again so repeated reads leave the stack as it was. An undefined or
    // non-numeric global reads as 0, so a wait for 0 does not prove that the script set it.
    static double Global(TFxSprite& sprite, const char* name) {
        lua_State* L = sprite.GetParticleSystem().GetState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

// One parent and child pair. `loaded` is used twice: as the place the child script is written to
// and as the spec the child must report.
struct childCase {
    const char* parent;
    const char* childSpec;   // as the parent's script names it
    const char* loaded;      // the script the child runs
};

// The child's path is the parent's folder plus the name given to CreateFx:
// "particlesystems/deep/parent.lua" with "x.lua" gives "particlesystems/deep/x.lua", and a parent
// without a folder gives plain "x.lua". The files of earlier cases stay on disk, so a lookup in
// one fixed folder would find a script but fail the spec comparison.
TEST_F(FxSpriteTest, CreateFxFindsTheChildBesideTheScriptThatMakesIt) {
    const childCase cases[] = {
        {"particlesystems/w3_parent.lua", "x.lua", "particlesystems/x.lua"},
        {"particlesystems/deep/parent.lua", "x.lua", "particlesystems/deep/x.lua"},
        {"top_parent.lua", "x.lua", "x.lua"},
    };
    for (const childCase& c : cases) {
        SCOPED_TRACE(c.parent);
        // Both scripts must be on disk before Create: the parent's script runs during that call,
        // and the child is expected straight after it.
        harness->WriteDataFile(c.loaded, "emitters = { { rate = 1 } }\n");
        harness->WriteDataFile(c.parent, std::string("emitters = {}\nCreateFx{ x = 5, y = -7, layer = 2, spec = '") +
                                             c.childSpec + "' }\n");
        const veltrana::TFxSpriteRef sprite = TFxSprite::Create(1, c.parent);
        ASSERT_TRUE(sprite->isLoaded());
        ASSERT_EQ(sprite->GetChildren().size(), 1u);
        // The child list is typed on a base class, so the cast also checks that CreateFx made a
        // particle sprite. The assertion after it stops the test before a null pointer is used.
        auto* child = dynamic_cast<TFxSprite*>(sprite->GetChildren()[0].get());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getSpec().std_str(), c.loaded);
        EXPECT_TRUE(child->isLoaded());
        EXPECT_EQ(child->GetLayer(), 2);
        EXPECT_FLOAT_EQ(child->GetDrawSpec().GetPosition().x, 5);
        EXPECT_FLOAT_EQ(child->GetDrawSpec().GetPosition().y, -7);
    }
}

TEST_F(FxSpriteTest, AMissingScriptGivesAnEmptySpriteAndADebugLine) {
    // Create still returns a usable sprite when the script is missing, so callers have to ask
    // isLoaded() rather than test the reference.
    const veltrana::TFxSpriteRef sprite = TFxSprite::Create(1, "particlesystems/none.lua");
    EXPECT_FALSE(sprite->isLoaded());
    EXPECT_TRUE(harness->DebugContains("!E! particle effect loading failed: particlesystems/none.lua"));
    // Drawing and stepping it is harmless.
    sprite->Draw();
    sprite->Update(12);
}

TEST_F(FxSpriteTest, TheTaskStepsInWholeTwelveMillisecondStepsAtMostFourARun) {
    harness->WriteDataFile("particlesystems/count.lua", kCountingScript);
    const veltrana::TFxSpriteRef sprite = TFxSprite::Create(1, "particlesystems/count.lua");
    ASSERT_TRUE(sprite->isLoaded());
    sprite->Draw();   // a sprite is stepped once it has a place
    const veltrana::TFxSpriteAnimTaskRef task = TFxSpriteAnimTask::current();
    ASSERT_TRUE(task);
    ASSERT_TRUE(task->holds(sprite));
    // The task has to follow the clock that the test advances. The start time is read after this
    // switch, because the expected times below are offsets from it.
    task->retarget(clock);
    const uint32_t start = task->getLastTime();

    struct runCase {
        uint32_t advanceMs;
        double stepsAfter;     // the script's step count after the run
        uint32_t lastTimeAfter;   // since start
    };
    // 11 ms is no step; the next millisecond completes it. A long frame gives 4 steps and drops the rest.
    const runCase runs[] = {{11, 0, 0}, {1, 1, 12}, {30, 3, 36}, {6, 4, 48}, {200, 8, 248}};
    // The rows build on each other, so their order matters. After 11 + 1 ms one step is done and
    // the last time is 12. Another 30 ms makes 42: two steps, last time 36, 6 ms kept over. The
    // next 6 ms complete the step to 48. Then 200 ms would hold 16 steps, but 4 are run and the
    // last time jumps to 248 instead of 96, so the backlog is not caught up later.
    for (const runCase& r : runs) {
        SCOPED_TRACE(r.advanceMs);
        harness->Backend().Advance(r.advanceMs);
        EXPECT_TRUE(task->Animate());
        EXPECT_EQ(Global(*sprite, "steps"), r.stepsAfter);
        EXPECT_EQ(task->getLastTime() - start, r.lastTimeAfter);
    }
}

TEST_F(FxSpriteTest, ADoneChildLeavesItsParentAndTheTask) {
    harness->WriteDataFile("particlesystems/once.lua", "emitters = { { burst = 1, life = 20 } }\n");
    harness->WriteDataFile("particlesystems/parent.lua", "emitters = {}\nCreateFx{ spec = 'once.lua' }\n");
    veltrana::TFxSpriteRef parent = TFxSprite::Create(1, "particlesystems/parent.lua");
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    // Drawing the parent is enough to get the child stepped as well; the child is never drawn
    // directly here.
    parent->Draw();
    const veltrana::TFxSpriteAnimTaskRef task = TFxSpriteAnimTask::current();
    ASSERT_TRUE(task);
    // Ten runs of 12 ms allow one step each, 120 ms in total, which leaves ample room for a single
    // particle with a life of 20 to end.
    for (int i = 0; i < 10; ++i) {
        harness->Backend().Advance(12);
        task->Animate();
    }
    EXPECT_TRUE(parent->GetChildren().empty());
    // The parent has no emitters: it was done from the start and has gone from the task too.
    EXPECT_FALSE(task->holds(parent));
}

TEST_F(FxSpriteTest, TheMainParticleSpriteIsLoadedOnce) {
    veltrana::TEarthquake effect;   // no particle sprite of its own
    harness->ClearDebug();
    EXPECT_FALSE(effect.loadParticleSystem(""));
    EXPECT_TRUE(Errors().empty());
    ASSERT_TRUE(effect.loadParticleSystem("particlesystems/w3_lightning_cloud.lua"));
    const veltrana::TFxSpriteRef first = effect.particle;
    // True means that the effect has a particle sprite, not that the named script was loaded: a
    // second call with another script keeps the first sprite and its spec.
    EXPECT_TRUE(effect.loadParticleSystem("particlesystems/w3_lightning_boom.lua"));
    EXPECT_EQ(effect.particle, first);
    EXPECT_EQ(effect.particle->getSpec().std_str(), "particlesystems/w3_lightning_cloud.lua");

    // A second effect is needed, because the first already has its sprite and would answer true
    // for a script that does not exist.
    veltrana::TEarthquake missing;
    harness->ClearDebug();
    EXPECT_FALSE(missing.loadParticleSystem("particlesystems/none.lua"));
    EXPECT_EQ(Logged("!E! ParticleEffect: loadParticleSystem() effect load failed!"), 1u);
    EXPECT_FALSE(missing.particle);
}

TEST_F(FxSpriteTest, CellsOnTheBoardAreTheTiledOnesInsideTheFrame) {
    ASSERT_TRUE(LoadLevel(board_test::FullTable()));
    veltrana::TEarthquake effect;
    struct cellCase {
        int col, row;
        bool tiled;   // a tile is put there first
        bool onBoard;
    };
    // Column 0 and row 0 are refused even with a tile on them, while (21, 11) counts as soon as it
    // is tiled. The same cell is asked twice, so the answer has to follow the tile and not the
    // position alone.
    const cellCase cases[] = {{21, 11, true, true}, {21, 11, false, false}, {0, 5, true, false},
                              {5, 0, true, false},  {1, 1, true, true},     {22, 5, true, false}};
    for (const cellCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row << (c.tiled ? " tiled" : ""));
        // The check guards the array write. A position outside the table is still passed to
        // isCellOnBoard, which must refuse it by itself.
        if (veltrana::isTableCell(c.col, c.row))
            board[c.col][c.row].tile.type = c.tiled ? veltrana::TT_SIMPLE : veltrana::TT_NONE;
        EXPECT_EQ(effect.isCellOnBoard(c.col, c.row), c.onBoard);
    }
}

TEST_F(FxSpriteTest, ThreeExtraItemsForTwoSlots) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    // The positions tell the scan order apart: going row by row meets (7, 2), (3, 5) and then (1,
    // 9), whereas going column by column would meet (1, 9) first. The two slots are filled in row
    // order and the third item stays on the board.
    for (const boardPos p : {boardPos{7, 2}, boardPos{3, 5}, boardPos{1, 9}}) board[p.col][p.row].item.type = veltrana::IT_EXTRA;
    veltrana::TEarthquake effect;
    harness->ClearDebug();
    effect.pushExtraItemsToArray(game->itemStyleList());
    EXPECT_EQ(effect.extraItemPos[0], (boardPos{7, 2}));
    EXPECT_EQ(effect.extraItemPos[1], (boardPos{3, 5}));
    for (const boardPos p : {boardPos{7, 2}, boardPos{3, 5}}) {
        EXPECT_NE(board[p.col][p.row].item.type.raw(), veltrana::IT_EXTRA);
        EXPECT_EQ(board[p.col][p.row].item.flag.raw(), veltrana::IF_IDLE);
    }
    EXPECT_EQ(board[1][9].item.type.raw(), veltrana::IT_EXTRA);
    EXPECT_EQ(Logged("!E! ParticleEffect::pushExtraItemsToArray: too many extra items!"), 1u);
}

TEST_F(FxSpriteTest, ANewItemAlwaysDiffersAndNoneIsDrawnFromAnEmptyList) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    const std::vector<veltrana::itemStyle>& styles = game->itemStyleList();
    for (int i = 0; i < 200; ++i) {
        // The old type cycles through 1, 2, 3, 4, so 200 rounds give each type 50 random draws.
        // The index is asserted before use, since -1 stands for no choice.
        const int old = 1 + i % 4;
        const int r = veltrana::TParticleEffect::pickOtherStyle(styles, old);
        ASSERT_GE(r, 0);
        EXPECT_NE(styles[r].type.raw(), old);
    }
    const std::vector<veltrana::itemStyle> one(styles.begin(), styles.begin() + 1);
    // With a single style equal to the old one nothing different can be drawn, so the answer is
    // -1, just as for an empty list.
    EXPECT_EQ(veltrana::TParticleEffect::pickOtherStyle(one, one[0].type.raw()), -1);
    EXPECT_EQ(veltrana::TParticleEffect::pickOtherStyle({}, 1), -1);
}

}  // namespace
}  // namespace powerup_test
