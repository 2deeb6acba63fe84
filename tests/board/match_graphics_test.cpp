// The floating score graphics: the pieces of a run's graphic and its digits, the power-up ring, the errors,
// and how pieces rise, swell, fade and leave the list.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include <cmath>

#include "gfx/renderer.h"

using namespace veltrana;
using board_test::BoardTest;

namespace {

// Checks the floating graphics by adding them to one matchGraphicsText, stepping it with advance()
// and reading its pieces back. The fixture first writes small pictures into the data folder, so
// the tests can compare texture names, and googletest builds a new fixture for each test, so each
// starts with an empty list. The list keeps the newest piece in front, which makes expected names
// read backwards: the last digit comes before the first, and a run's label stands at the back. The
// timing tests count calls of advance(), which moves, grows and fades the pieces.
class MatchGraphicsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        std::vector<std::string> names = {"match3", "match4", "match5p", "plus_sign", "num_glow_2"};
        for (int d = 0; d <= 9; ++d) names.push_back("num_" + std::to_string(d));
        for (const std::string& name : names)
            harness->WriteDataFile("pics/matchimages/" + name + ".png", gfxtest::MakePng(8, 8));
        harness->WriteDataFile("pics/weapons/weapon_icons/golden_ring.png", gfxtest::MakePng(8, 8));
        for (int w = 1; w <= 7; ++w)
            harness->WriteDataFile("pics/weapons/weapon_icons/w" + std::to_string(w) + "_icon.png", gfxtest::MakePng(8, 8));
        PG50::TTexture::ForgetMissing();
    }

    // The pictures of the list, newest first, without their folder.
    static std::vector<std::string> Names(const matchGraphicsText& texts) {
        std::vector<std::string> names;
        for (const matchPiece& piece : texts.getPieces()) {
            const PG50::TTextureRef texture = piece.sprite->GetTexture();
            const std::string name = texture ? texture->GetName().std_str() : "(none)";
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name or
            // "(none)" is kept whole.
            names.push_back(name.substr(name.rfind('/') + 1));
        }
        return names;
    }

    matchGraphicsText texts;
    const PG50::TVec2 at{300, 200};
};

// A run adds its label, the plus sign, the digits from the highest down and then the glow, so 108
// comes back as glow, 8, 0, 1, plus, label. The cases cover zeros at the end and in the middle,
// and 0 itself, which still shows one digit.
TEST_F(MatchGraphicsTest, ThePointsAreShownDigitByDigit) {
    struct {
        uint32_t points;
        std::vector<std::string> names;
    } cases[] = {
        {9, {"num_glow_2", "num_9", "plus_sign", "match3"}},
        {100, {"num_glow_2", "num_0", "num_0", "num_1", "plus_sign", "match3"}},
        {108, {"num_glow_2", "num_8", "num_0", "num_1", "plus_sign", "match3"}},
        {0, {"num_glow_2", "num_0", "plus_sign", "match3"}},
        {1234, {"num_glow_2", "num_4", "num_3", "num_2", "num_1", "plus_sign", "match3"}},
    };
    for (const auto& c : cases) {
        texts.clear();
        texts.add(at, IT_FOOD, 3, c.points, NO_WEAPON);
        EXPECT_EQ(Names(texts), c.names) << c.points;
    }
}

TEST_F(MatchGraphicsTest, ThePiecesStartWhereTheyBelong) {
    texts.add(at, IT_MONEY, 4, 108, NO_WEAPON);
    const auto& pieces = texts.getPieces();
    ASSERT_EQ(pieces.size(), 6u);
    // The digits stand 20 apart from at.x on: for 108 the 1 is at 300, the 0 at 320 and the 8 at
    // 340, with the plus sign one step to the left at 280.
    const float xs[] = {300, 340, 320, 300, 280, 300};   // glow, 8, 0, 1, plus, label
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PG50::TDrawSpec& spec = pieces[i].sprite->GetDrawSpec();
        EXPECT_EQ(spec.GetPosition(), PG50::TVec2(xs[i], 200)) << i;
        EXPECT_EQ(pieces[i].state, matchPiece::kFadingIn);
        EXPECT_EQ(pieces[i].lifetime, 50);
        // The oldest piece is the label, and it differs in each check below: it has no item type,
        // starts fainter but at full size, and is the only piece with a velocity.
        const bool label = i == pieces.size() - 1;
        EXPECT_EQ(pieces[i].type.get(), label ? IT_NONE : IT_MONEY) << i;
        EXPECT_FLOAT_EQ(spec.alpha, label ? 0.01f : 0.1f) << i;
        EXPECT_FLOAT_EQ(spec.matrix[0].x, label ? 1.0f : 0.6f) << i;
        EXPECT_EQ(pieces[i].velocity, PG50::TVec3(0, label ? 1.0f : 0.0f, 0)) << i;
    }
    EXPECT_EQ(Names(texts).back(), "match4");
}

TEST_F(MatchGraphicsTest, RunsOfFiveAndMoreShareOneLabel) {
    for (uint8_t count : {5, 6, 11}) {
        texts.clear();
        texts.add(at, IT_WOOD, count, 1, NO_WEAPON);
        EXPECT_EQ(Names(texts).back(), "match5p") << int(count);
    }
}

TEST_F(MatchGraphicsTest, AWonPowerUpShowsOnlyItsIconInTheRing) {
    texts.add(at, IT_EXTRA, 3, 0, WTYPE(LIGHTNING));
    const auto& pieces = texts.getPieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Names(texts)[0], "golden_ring");
    // The list holds the ring alone. The icon hangs under it as a child sprite, so Names() does
    // not show it and it has to be read through GetChildren().
    ASSERT_EQ(pieces[0].sprite->GetChildren().size(), 1u);
    EXPECT_EQ(pieces[0].sprite->GetChildren()[0]->GetTexture()->GetName(), PG50::str("pics/weapons/weapon_icons/w3_icon"));
    EXPECT_EQ(pieces[0].lifetime, 171);
    EXPECT_EQ(pieces[0].velocity, PG50::TVec3(0, 0.7f, 0));
    EXPECT_FLOAT_EQ(pieces[0].sprite->GetDrawSpec().alpha, 0.01f);
}

TEST_F(MatchGraphicsTest, ABadRunOrPowerUpAddsNothing) {
    texts.add(at, IT_FOOD, 2, 12, NO_WEAPON);
    // RESHUFFLE is 8, past the icons w1 to w7, so it is refused just as the run of 2 is: one line
    // in the log and no piece.
    texts.add(at, IT_EXTRA, 3, 0, WTYPE(RESHUFFLE));
    EXPECT_FALSE(texts.hasTexts());
    EXPECT_EQ(LoggedLines("!E! matchGraphicsText::add: number of items error: 2"), 1u);
    EXPECT_EQ(LoggedLines("!E! matchGraphicsText::add: wrong extra item type: 8"), 1u);
}

TEST_F(MatchGraphicsTest, PiecesRiseSwellFadeAndGo) {
    texts.add(at, IT_FOOD, 3, 9, NO_WEAPON);
    // These are copies of the pieces, but their sprites are shared with the list, so position,
    // size and alpha can be followed through them. The state is a plain value in the copy, which
    // is why it is read from the list further down.
    const matchPiece label = texts.getPieces().back();
    const matchPiece digit = texts.getPieces()[1];
    for (int i = 0; i < 10; ++i) texts.advance();
    EXPECT_FLOAT_EQ(label.sprite->GetDrawSpec().GetPosition().y, 190.0f) << "one pixel a step";
    EXPECT_EQ(digit.sprite->GetDrawSpec().GetPosition(), PG50::TVec2(300, 200)) << "the points stay in place";
    // Each step swells a digit by one percent: after ten steps 0.6 * 1.01^10 is about 0.663.
    EXPECT_NEAR(digit.sprite->GetDrawSpec().matrix[0].x, 0.6f * std::pow(1.01f, 10.0f), 1e-4);
    EXPECT_NEAR(label.sprite->GetDrawSpec().matrix[0].x, 1.0f, 1e-6) << "the label keeps its size";
    EXPECT_NEAR(label.sprite->GetDrawSpec().alpha, 0.01f + 10 * 0.05f, 1e-4);
    for (int i = 10; i < 50; ++i) texts.advance();
    EXPECT_EQ(texts.getPieces().back().state, matchPiece::kFadingOut);
    EXPECT_TRUE(texts.hasTexts());
    int steps = 50;
    // The count goes on from the 50 steps already taken, and the limit of 200 ends the loop even
    // if a piece never leaves.
    while (texts.hasTexts() && steps < 200) {
        texts.advance();
        ++steps;
    }
    EXPECT_GE(steps, 50 + 20);
    EXPECT_LE(steps, 50 + 23) << "about twenty steps of fading out";
}

TEST_F(MatchGraphicsTest, AFadedGraphicWaitsBehindAnOlderOneStillShown) {
    texts.add(at, IT_EXTRA, 3, 0, WTYPE(EARTHQUAKE));   // lives 171 steps
    texts.add(at, IT_FOOD, 3, 9, NO_WEAPON);            // lives 50
    for (int i = 0; i < 100; ++i) texts.advance();
    // The ring and the four pieces of the 9 make five, so nothing has left yet although the newer
    // four have faded out. Pieces leave from the old end, where the ring is still alive.
    ASSERT_EQ(texts.getPieces().size(), 5u);
    EXPECT_LE(texts.getPieces().front().sprite->GetDrawSpec().alpha, 0.0f);
    // After 200 steps the ring has passed its 171 and its fade, so it no longer holds the others
    // back.
    for (int i = 0; i < 100; ++i) texts.advance();
    EXPECT_FALSE(texts.hasTexts());
}

TEST_F(MatchGraphicsTest, NewestGraphicsAreDrawnFirst) {
    texts.add(at, IT_FOOD, 3, 9, NO_WEAPON);
    texts.add(PG50::TVec2(500, 300), IT_FOOD, 4, 32, NO_WEAPON);
    for (int i = 0; i < 5; ++i) texts.advance();
    harness->Backend().ClearRecords();
    PG50::TRenderer::Begin2d();
    texts.Draw();
    PG50::TRenderer::End2d();
    std::vector<std::string> drawn;
    for (const auto& draw : harness->Backend().GetDraws()) drawn.emplace_back(draw.source.substr(draw.source.rfind('/') + 1));
    // The list is drawn from front to back, so the run of 4 added last comes first and the older
    // graphic is painted over it where they overlap.
    const std::vector<std::string> expected = {"num_glow_2.png", "num_2.png", "num_3.png", "plus_sign.png", "match4.png",
                                               "num_glow_2.png", "num_9.png", "plus_sign.png", "match3.png"};
    EXPECT_EQ(drawn, expected);
}

}  // namespace
