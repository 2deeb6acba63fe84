// The sprite tree: layer order, placement at the translation, combined specs, depth, ownership.
#include <cmath>
#include <numbers>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using PG50::TDrawSpec;
using PG50::TSprite;
using PG50::TSpriteRef;
using PG50::TVec2;

// Adds nothing to GfxTest; it gives these tests a suite name of their own and a base that
// SpriteTurnTest extends with a parameter.
class SpriteTest : public GfxTest {};

TEST_F(SpriteTest, ChildrenDrawInLayerOrderWithNegativeLayersBelowTheParent) {
    auto parent = TSprite::Create(0, Picture("parent", 10, 10));
    // Added out of order on purpose; equal layers keep the order they were added in unless asked below.
    parent->AddChild(TSprite::Create(2, Picture("two", 10, 10)));
    parent->AddChild(TSprite::Create(-1, Picture("minus_one_a", 10, 10)));
    parent->AddChild(TSprite::Create(0, Picture("zero_a", 10, 10)));
    parent->AddChild(TSprite::Create(-3, Picture("minus_three", 10, 10)));
    parent->AddChild(TSprite::Create(0, Picture("zero_b", 10, 10)));
    parent->AddChild(TSprite::Create(-1, Picture("minus_one_b", 10, 10)));
    // The `true` puts this sprite before the siblings of its own layer instead of after them, so
    // it is drawn under zero_a although it was added last. It stays above the parent, because only
    // layers below zero go underneath.
    parent->AddChild(TSprite::Create(0, Picture("zero_under", 10, 10)), true);

    // DrawFrame hands back the draws in the order the backend received them, so comparing the
    // names is enough to check the painting order.
    auto draws = DrawFrame([&] { parent->Draw(); });
    const std::vector<std::string> expected = {"minus_three.png", "minus_one_a.png", "minus_one_b.png", "parent.png",
                                               "zero_under.png",  "zero_a.png",      "zero_b.png",      "two.png"};
    EXPECT_EQ(Names(draws), expected);
}

TEST_F(SpriteTest, PictureIsCentredOnItsTranslationAtItsOwnSize) {
    auto sprite = TSprite::Create(0, Picture("tile", 40, 20));
    sprite->GetDrawSpec().SetPosition(132, 170);
    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    const auto& q = draws[0].quad;
    // The position is the centre of the picture, so the corners lie half a size away: 132 - 20 =
    // 112 and 170 - 10 = 160. They run from top-left to top-right, bottom-right and bottom-left,
    // with y growing downwards.
    EXPECT_EQ(q.corners[0], TVec2(112, 160));
    EXPECT_EQ(q.corners[1], TVec2(152, 160));
    EXPECT_EQ(q.corners[2], TVec2(152, 180));
    EXPECT_EQ(q.corners[3], TVec2(112, 180));
    EXPECT_EQ(q.uv[0], TVec2(0, 0));
    EXPECT_EQ(q.uv[2], TVec2(1, 1));
    // With no blend flag set on the spec, a sprite draws with plain alpha blending.
    EXPECT_EQ(draws[0].blend, PG50::BlendMode::kAlpha);
}

struct TurnCase {
    float radians;
    float scale;
};

class SpriteTurnTest : public SpriteTest, public ::testing::WithParamInterface<TurnCase> {};

// The quad is checked by geometry rather than by fixed corner values, so one body serves all the
// turns and scales: its centre, the distance from centre to corners, then the length and direction
// of its first edge.
TEST_P(SpriteTurnTest, RotateAndScaleKeepTheTranslation) {
    const TurnCase c = GetParam();
    auto sprite = TSprite::Create(0, Picture("square", 40, 40));
    sprite->GetDrawSpec().SetPosition(300, 200);
    sprite->GetDrawSpec().Rotate(c.radians);
    sprite->GetDrawSpec().Scale(c.scale);
    // The position is set before Rotate and Scale on purpose: both must act around the sprite's
    // own origin. If either also transformed the translation, (300, 200) would already have moved
    // here, before anything is drawn.
    EXPECT_EQ(sprite->GetDrawSpec().GetPosition(), TVec2(300, 200));

    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    const auto& q = draws[0].quad;
    const TVec2 centre = Centre(q);
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);
    // Half the side of the 40 pixel square is 20, so a corner lies 20 * sqrt(2), about 28.28, from
    // the centre. At scale 0.6 that becomes about 16.97.
    const float halfDiagonal = 20 * std::sqrt(2.0f) * c.scale;
    for (const TVec2& corner : q.corners) EXPECT_NEAR(Distance(corner, centre), halfDiagonal, 1e-3);
    // The first edge (top-left to top-right) turns with the sprite.
    const TVec2 edge = q.corners[1] - q.corners[0];
    EXPECT_NEAR(edge.Length(), 40 * c.scale, 1e-3);
    const float angle = std::atan2(edge.y, edge.x);
    // Comparing cosines avoids the jump at half a turn, where atan2 may answer pi or -pi for the
    // same edge. The sine is compared without its sign, so these two checks fix how far the edge
    // turns but accept either direction.
    EXPECT_NEAR(std::cos(angle), std::cos(c.radians), 1e-3);
    EXPECT_NEAR(std::abs(std::sin(angle)), std::abs(std::sin(c.radians)), 1e-3);
}

// The cases take no change at all, scale alone, a quarter turn alone, and then turn and scale
// together, once growing and once shrinking.
INSTANTIATE_TEST_SUITE_P(Turns, SpriteTurnTest,
                         ::testing::Values(TurnCase{0, 1}, TurnCase{0, 0.6f}, TurnCase{std::numbers::pi_v<float> / 2, 1},
                                           TurnCase{0.3f, 2.5f}, TurnCase{std::numbers::pi_v<float>, 0.75f}));

// Follows one parent and one child through the combined spec: the parent's scale acts on the
// child's offset as well as on its size, while colours and alphas multiply.
TEST_F(SpriteTest, ChildIsPlacedInsideItsParentAndCombinesAlphaAndColour) {
    // The world map: a picture at the screen centre magnified 2x with a dot 100 picture pixels to the right.
    auto map = TSprite::Create(0, Picture("map", 100, 50));
    map->GetDrawSpec().SetPosition(512, 384);
    map->GetDrawSpec().Scale(2);
    map->GetDrawSpec().alpha = 0.5f;
    map->GetDrawSpec().color = PG50::TColor(1, 0.5f, 0.25f, 1);
    auto dot = TSprite::Create(0, Picture("dot", 10, 10));
    dot->GetDrawSpec().SetPosition(100, -20);
    dot->GetDrawSpec().alpha = 0.5f;
    dot->GetDrawSpec().color = PG50::TColor(0.5f, 1, 1, 0.8f);
    map->AddChild(dot);

    auto draws = DrawFrame([&] { map->Draw(); });
    ASSERT_EQ(Names(draws), (std::vector<std::string>{"map.png", "dot.png"}));
    const auto& mapQuad = draws[0].quad;
    // At scale 2 the 100 x 50 map covers 200 x 100, so its top-left corner is 512 - 100 = 412 and
    // 384 - 50 = 334.
    EXPECT_EQ(mapQuad.corners[0], TVec2(412, 334));
    EXPECT_EQ(mapQuad.corners[2], TVec2(612, 434));
    // The spec's separate alpha is multiplied into the colour's own alpha: 1 * 0.5.
    EXPECT_EQ(draws[0].color, PG50::TColor(1, 0.5f, 0.25f, 0.5f));

    const auto& dotQuad = draws[1].quad;
    // The dot's offset is in the map's picture pixels and is doubled with it: 512 + 2 * 100 = 712
    // and 384 + 2 * -20 = 344. Its 10 pixel width doubles to 20 for the same reason.
    EXPECT_EQ(Centre(dotQuad), TVec2(712, 344));
    EXPECT_EQ(dotQuad.corners[1] - dotQuad.corners[0], TVec2(20, 0));
    EXPECT_FLOAT_EQ(draws[1].color.r, 0.5f);
    EXPECT_FLOAT_EQ(draws[1].color.g, 0.5f);
    EXPECT_FLOAT_EQ(draws[1].color.b, 0.25f);
    // Four factors meet here: the dot's colour alpha 0.8, the map's colour alpha 1, and the two
    // spec alphas of 0.5 each. The result is 0.2.
    EXPECT_FLOAT_EQ(draws[1].color.a, 0.8f * 0.25f);
}

TEST_F(SpriteTest, DepthLimitsTheGenerationsDrawn) {
    auto root = TSprite::Create(0, Picture("root", 4, 4));
    auto child = TSprite::Create(0, Picture("child", 4, 4));
    auto below = TSprite::Create(-1, Picture("below", 4, 4));
    auto grandchild = TSprite::Create(0, Picture("grandchild", 4, 4));
    child->AddChild(grandchild);
    root->AddChild(child);
    root->AddChild(below);

    struct Case {
        int depth;
        std::vector<std::string> names;
    };
    // Depth counts the generations below the sprite that is drawn. A child on a negative layer is
    // a generation down like its siblings, so depth 0 leaves out "below" although it would be
    // painted first. With -1 the whole tree is drawn.
    const Case cases[] = {
        {0, {"root.png"}},
        {1, {"below.png", "root.png", "child.png"}},
        {2, {"below.png", "root.png", "child.png", "grandchild.png"}},
        {-1, {"below.png", "root.png", "child.png", "grandchild.png"}},
    };
    for (const Case& c : cases) {
        auto draws = DrawFrame([&] { root->Draw(TDrawSpec(), c.depth); });
        EXPECT_EQ(Names(draws), c.names) << "depth " << c.depth;
    }
}

TEST_F(SpriteTest, InvisibleSpriteHidesItsChildrenAndSpritesWithoutPictureStillCarryChildren) {
    auto holder = TSprite::Create(0);
    holder->GetDrawSpec().SetPosition(50, 60);
    auto child = TSprite::Create(0, Picture("c", 10, 10));
    holder->AddChild(child);

    auto draws = DrawFrame([&] { holder->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    // The child has no position of its own, so it lands exactly on the holder's. The single draw
    // shows that a sprite without a picture sends nothing for itself.
    EXPECT_EQ(Centre(draws[0].quad), TVec2(50, 60));

    // Only the holder is hidden; the child's own flag is untouched, yet the whole branch must
    // vanish.
    holder->SetVisible(false);
    EXPECT_TRUE(DrawFrame([&] { holder->Draw(); }).empty());
}

TEST_F(SpriteTest, ParentsOwnChildrenAndChildrenMoveBetweenParents) {
    auto a = TSprite::Create(0);
    auto b = TSprite::Create(0);
    auto child = TSprite::Create(0);
    a->AddChild(child);
    EXPECT_EQ(child->GetParent(), a);

    // Adding to a second parent also takes the child out of the first, so a sprite is never listed
    // under two parents.
    b->AddChild(child);
    EXPECT_EQ(child->GetParent(), b);
    EXPECT_TRUE(a->GetChildren().empty());
    ASSERT_EQ(b->GetChildren().size(), 1u);

    // The answer tells whether the sprite really was a child of this parent. A false answer must
    // change nothing, which the successful removal from b on the next line proves.
    EXPECT_FALSE(a->RemoveChild(child));
    EXPECT_TRUE(b->RemoveChild(child));
    EXPECT_EQ(child->GetParent(), nullptr);

    // The parent link is weak: a parent that goes away leaves no dangling pointer.
    b->AddChild(child);
    b.reset();
    EXPECT_EQ(child->GetParent(), nullptr);

    // The tree holds its children: the caller's handle is not needed.
    std::weak_ptr<TSprite> watched;
    {
        auto held = TSprite::Create(0);
        watched = held;
        a->AddChild(held);
    }
    EXPECT_FALSE(watched.expired());
    // The tree has the last strong reference to this sprite, so emptying the list destroys it at
    // once.
    a->RemoveAllChildren();
    EXPECT_TRUE(watched.expired());
}

TEST_F(SpriteTest, CyclesAreRefusedWithADebugLine) {
    auto a = TSprite::Create(0);
    auto b = TSprite::Create(0);
    a->AddChild(b);
    harness->ClearDebug();
    // b already hangs under a, so this would close a loop. Parents hold their children strongly,
    // so such a loop would keep itself alive for good.
    b->AddChild(a);
    // The shortest possible loop, a sprite under itself, is refused in the same way and gives the
    // second debug line counted below.
    a->AddChild(a);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetChildren().size(), 1u);
    EXPECT_EQ(harness->DebugCount("TSprite::AddChild"), 2u);
}

TEST_F(SpriteTest, SetLayerResortsAmongSiblings) {
    auto parent = TSprite::Create(0, Picture("p", 2, 2));
    auto x = TSprite::Create(0, Picture("x", 2, 2));
    auto y = TSprite::Create(1, Picture("y", 2, 2));
    parent->AddChild(x);
    parent->AddChild(y);
    EXPECT_EQ(Names(DrawFrame([&] { parent->Draw(); })), (std::vector<std::string>{"p.png", "x.png", "y.png"}));
    // SetLayer must move a sprite that is already in the tree: layer 5 takes x past y on layer 1,
    // and -5 then carries it below the parent.
    x->SetLayer(5);
    EXPECT_EQ(Names(DrawFrame([&] { parent->Draw(); })), (std::vector<std::string>{"p.png", "y.png", "x.png"}));
    x->SetLayer(-5);
    EXPECT_EQ(Names(DrawFrame([&] { parent->Draw(); })), (std::vector<std::string>{"x.png", "p.png", "y.png"}));
}

// A sprite that removes itself from its parent while the parent draws it, as finished particle
// sprites do.
class LeavingSprite : public TSprite {
public:
    using TSprite::TSprite;
    void Draw(const TDrawSpec& parent, int depth) override {
        // shared_from_this needs the object to be held by a shared_ptr already. The reference it
        // makes here ends with this statement, so whoever is drawing must hold another one, or the
        // next line would run on a destroyed sprite.
        if (TSpriteRef up = GetParent()) up->RemoveChild(shared_from_this());
        TSprite::Draw(parent, depth);
    }
};

TEST_F(SpriteTest, ChildrenMayLeaveTheTreeWhileItDraws) {
    auto parent = TSprite::Create(0, Picture("p", 2, 2));
    // Built directly, because a LeavingSprite is wanted and not a plain TSprite. make_shared also
    // provides the shared ownership that its Draw relies on.
    auto leaving = std::make_shared<LeavingSprite>(0);
    leaving->SetTexture(Picture("leaving", 2, 2));
    parent->AddChild(leaving);
    parent->AddChild(TSprite::Create(0, Picture("stays", 2, 2)));
    leaving.reset();   // the tree holds the last reference

    auto draws = DrawFrame([&] { parent->Draw(); });
    // The leaving sprite still finishes its draw; the loop goes on safely without skipping past the end.
    EXPECT_EQ(Names(draws).front(), "p.png");
    EXPECT_EQ(parent->GetChildren().size(), 1u);
    // A second frame shows that the tree is in order again: the sprite that left is gone and its
    // sibling is still drawn.
    EXPECT_EQ(Names(DrawFrame([&] { parent->Draw(); })), (std::vector<std::string>{"p.png", "stays.png"}));
}

TEST_F(SpriteTest, HotSpotFlagPutsTheCursorTipOnTheMouse) {
    auto cursor = TSprite::Create(0, Picture("cursor", 32, 32));
    TDrawSpec& spec = cursor->GetDrawSpec();
    // The hot spot is measured from the picture's top-left corner and is laid on the position in
    // place of the centre: 200 - 1 = 199 and 150 - 1 = 149. Without the flag, centring would put
    // that corner at (184, 134).
    spec.hotSpot = TVec2(1, 1);
    spec.flags |= TDrawSpec::kHotSpot;
    spec.SetPosition(200, 150);
    auto draws = DrawFrame([&] { cursor->Draw(TDrawSpec(), -1); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quad.corners[0], TVec2(199, 149));
    EXPECT_EQ(draws[0].quad.corners[2], TVec2(231, 181));
}

TEST_F(SpriteTest, AdditiveBlendingIsInheritedByChildren) {
    auto glow = TSprite::Create(0, Picture("glow", 8, 8));
    // Only the parent carries the flag; the spark sets none and must still come out additive.
    glow->GetDrawSpec().flags |= TDrawSpec::kAdditive;
    glow->AddChild(TSprite::Create(0, Picture("spark", 8, 8)));
    auto draws = DrawFrame([&] { glow->Draw(); });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].blend, PG50::BlendMode::kAdditive);
    EXPECT_EQ(draws[1].blend, PG50::BlendMode::kAdditive);
}

TEST_F(SpriteTest, FullyTransparentSpritesReachNoBackend) {
    auto sprite = TSprite::Create(0, Picture("fading", 8, 8));
    sprite->GetDrawSpec().alpha = 0;
    EXPECT_TRUE(DrawFrame([&] { sprite->Draw(); }).empty());
    // The cut is at zero itself: an alpha as faint as 0.01 must still reach the backend, or a fade
    // would end early.
    sprite->GetDrawSpec().alpha = 0.01f;
    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].color.a, 0.01f);
}

}  // namespace
}  // namespace gfxtest
