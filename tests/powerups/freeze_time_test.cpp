// Freeze time: the ice frame built round every board shape, its fades and its sounds.
#include <gtest/gtest.h>

#include <map>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TFreezeTime;
using veltrana::WTYPE;

class FreezeTimeTest : public PowerupTest {};

TEST_F(FreezeTimeTest, AFullPlayfieldIsFramedInTheFrameCellsOnly) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    struct pieceCase {
        int col, row;
        const char* piece;
    };
    const pieceCase cases[] = {
        {5, 0, "keret_felso"},  {5, 11, "keret_also"},  {0, 5, "keret_bal"},   {21, 5, "keret_jobb"},
        {0, 0, "keret_bal_felso_sarok"}, {21, 0, "keret_jobb_felso_sarok"}, {0, 11, "keret_bal_also_sarok"},
        {21, 11, "keret_jobb_also_sarok"}, {5, 5, nullptr},
    };
    for (const pieceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        const char* piece = TFreezeTime::framePieceAt(c.col, c.row);
        if (c.piece)
            EXPECT_STREQ(piece, c.piece);
        else
            EXPECT_EQ(piece, nullptr);
    }
    weapons().activateWeapon(WTYPE(veltrana::FREEZETIME));
    ASSERT_TRUE(weapons().active);
    // 20 + 20 along the top and bottom, 10 + 10 down the sides, 4 corners.
    EXPECT_EQ(weapons().freezeTime.frameSprites.size(), 64u);
}

TEST_F(FreezeTimeTest, AHoleAndANotchGetInnerCorners) {
    std::vector<std::string> rows = board_test::FullTable();
    rows[4][9] = '0';    // (10, 5): a hole with tiles all round
    rows[0][0] = '0';    // (1, 1): a notch in the corner
    Level(rows, Repeat("12341234123412341234"));
    EXPECT_STREQ(TFreezeTime::framePieceAt(10, 5), "keret_jobb_also_sarok_inverz");
    EXPECT_STREQ(TFreezeTime::framePieceAt(1, 1), "keret_jobb_also_sarok_inverz");
    // The frame cell beside the notch has tiles only across a corner now.
    EXPECT_STREQ(TFreezeTime::framePieceAt(0, 1), "keret_bal_felso_sarok");
    EXPECT_EQ(TFreezeTime::framePieceAt(0, 0), nullptr);
}

TEST_F(FreezeTimeTest, TheFrameFadesInHoldsThirtySecondsAndFadesOut) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    const uint32_t start = clock->GetTime();
    weapons().activateWeapon(WTYPE(veltrana::FREEZETIME));
    ASSERT_TRUE(weapons().active);
    TFreezeTime& freeze = weapons().freezeTime;
    int fadeIn = 0;
    while (freeze.fadingIn) {
        Step();
        ++fadeIn;
    }
    EXPECT_NEAR(fadeIn, 0.85 / 0.0041, 1);
    EXPECT_FLOAT_EQ(freeze.frameSprites.front()->GetDrawSpec().alpha, 0.85f);
    Step();
    EXPECT_FALSE(freeze.alphaChanging);
    const size_t soundsBefore = harness->Backend().FindVoicesOf("w7_freezetime.ogg").size();
    ASSERT_GT(RunToEnd(4000), 0);
    const uint32_t took = clock->GetTime() - start;
    // 30 s of freeze, then the fade out of about 208 steps; the sound plays again for the thaw.
    EXPECT_GE(took, 30000u + 200 * 16);
    EXPECT_LE(took, 30000u + 215 * 16);
    EXPECT_EQ(harness->Backend().FindVoicesOf("w7_freezetime.ogg").size(), soundsBefore + 1);
    EXPECT_FLOAT_EQ(freeze.alpha, 0.0f);
}

}  // namespace
}  // namespace powerup_test
