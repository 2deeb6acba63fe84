// The draw matrix turns and grows a sprite about its own position; colours read from hex text.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/pgmath.h"

using PG50::TColor;
using PG50::TMat3;
using PG50::TVec2;

namespace {
void expectNear(TVec2 a, TVec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}
}  // namespace

TEST(Mat3, RotateAndScaleKeepTheTranslation) {
    TMat3 m = TMat3::Translation({300, 200});
    m.Rotate(0.7f);
    EXPECT_EQ(m.GetTranslation(), TVec2(300, 200));
    m.Scale(2.5f);
    EXPECT_EQ(m.GetTranslation(), TVec2(300, 200));
    m.Scale(0.5f, 3.0f);
    EXPECT_EQ(m.GetTranslation(), TVec2(300, 200));
    // The sprite's own origin stays where it is drawn.
    expectNear(m.Transform({0, 0}), {300, 200});
}

TEST(Mat3, RotateTurnsAboutThePosition) {
    TMat3 m = TMat3::Translation({100, 50});
    m.Rotate(std::numbers::pi_v<float> / 2);
    // With y down, a quarter turn takes the sprite's right (1, 0) to its down (0, 1).
    expectNear(m.Transform({10, 0}), {100, 60});
    expectNear(m.Transform({0, 10}), {90, 50});
    // Four quarter turns are a whole one.
    for (int i = 0; i < 3; ++i) m.Rotate(std::numbers::pi_v<float> / 2);
    expectNear(m.Transform({10, 0}), {110, 50});
}

TEST(Mat3, ScaleActsInTheSpritesOwnAxes) {
    TMat3 m = TMat3::Translation({10, 10});
    m.Scale(2, 3);
    expectNear(m.Transform({1, 1}), {12, 13});
    // After a turn, a later stretch still follows the sprite's axes.
    TMat3 t = TMat3::Translation({0, 0});
    t.Rotate(std::numbers::pi_v<float> / 2);
    t.Scale(2, 1);
    expectNear(t.Transform({1, 0}), {0, 2});
}

TEST(Mat3, ProductAppliesLeftThenRight) {
    TMat3 local = TMat3::Translation({5, 0});
    local.Scale(2);
    TMat3 parent = TMat3::Translation({100, 100});
    parent.Rotate(std::numbers::pi_v<float>);
    const TMat3 combined = local * parent;
    const TVec2 p(3, 4);
    expectNear(combined.Transform(p), parent.Transform(local.Transform(p)));
    EXPECT_EQ(TMat3::Identity() * parent, parent);
}

TEST(Color, FromHex) {
    struct Case {
        const char* text;
        TColor color;
    };
    const Case cases[] = {
        {"ff000080", TColor(1, 0, 0, 128 / 255.0f)},
        {"00FF00", TColor(0, 1, 0, 1)},
        {"000000ff", TColor(0, 0, 0, 1)},
        {"fff", TColor()},
        {"gg0000ff", TColor()},
        {"", TColor()},
        {nullptr, TColor()},
    };
    for (const Case& c : cases) EXPECT_EQ(TColor::FromHex(c.text), c.color) << (c.text ? c.text : "null");
}

TEST(Rect, InsideIsHalfOpen) {
    const PG50::TRect r(10, 20, 30, 40);
    EXPECT_EQ(r.GetWidth(), 20);
    EXPECT_EQ(r.GetHeight(), 20);
    EXPECT_TRUE(r.IsInside(10, 20));
    EXPECT_FALSE(r.IsInside(30, 20));
    EXPECT_FALSE(r.IsInside(10, 40));
}
