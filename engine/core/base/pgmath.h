// Vectors, the 3x3 draw matrix, colours and rectangles.
#pragma once

#include <cmath>

namespace PG50 {

struct TVec2 {
    float x = 0, y = 0;
    constexpr TVec2() = default;
    constexpr TVec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr TVec2 operator+(TVec2 o) const { return {x + o.x, y + o.y}; }
    constexpr TVec2 operator-(TVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr TVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr TVec2 operator/(float s) const { return {x / s, y / s}; }
    TVec2& operator+=(TVec2 o) { x += o.x; y += o.y; return *this; }
    TVec2& operator-=(TVec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const TVec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct TVec3 {
    float x = 0, y = 0, z = 0;
    constexpr TVec3() = default;
    constexpr TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr TVec3 operator+(TVec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr TVec3 operator-(TVec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr TVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const TVec3&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// Row-vector convention: a point p maps to (p.x, p.y, 1) * M. Rows 0 and 1 hold the linear part,
// row 2 the translation, so Rotate and Scale turn and grow a sprite about its own position.
struct TMat3 {
    TVec3 m[3] = {TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(0, 0, 1)};

    static TMat3 Identity() { return TMat3(); }
    static TMat3 Translation(TVec2 t) { TMat3 r; r.m[2] = TVec3(t.x, t.y, 1); return r; }

    TVec3& operator[](int row) { return m[row]; }
    const TVec3& operator[](int row) const { return m[row]; }

    TVec2 GetTranslation() const { return {m[2].x, m[2].y}; }
    void SetTranslation(TVec2 t) { m[2].x = t.x; m[2].y = t.y; }

    // Both act on the linear part only; the translation stays where it is.
    void Rotate(float radians);
    void Scale(float factor) { Scale(factor, factor); }
    void Scale(float sx, float sy);

    TVec2 Transform(TVec2 p) const {
        return {p.x * m[0].x + p.y * m[1].x + m[2].x, p.x * m[0].y + p.y * m[1].y + m[2].y};
    }
    TMat3 operator*(const TMat3& o) const;
    bool operator==(const TMat3&) const = default;
};

struct TColor {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr TColor() = default;
    constexpr TColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const TColor&) const = default;
    // "rrggbbaa" or "rrggbb" hex text; anything else gives opaque white.
    static TColor FromHex(const char* text);
};

struct TRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // left, top, right, bottom (right and bottom exclusive)
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : x1(l), y1(t), x2(r), y2(b) {}
    constexpr int GetWidth() const { return x2 - x1; }
    constexpr int GetHeight() const { return y2 - y1; }
    constexpr bool IsInside(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    constexpr bool operator==(const TRect&) const = default;
};

}  // namespace PG50
