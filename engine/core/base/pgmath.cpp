// The draw matrix and colour helpers.
#include "pgmath.h"

#include <cstring>

namespace PG50 {

namespace {

// Multiplies the linear part by `l` from the left: the change happens in the sprite's own axes
// (before the existing linear part), and row 2, the translation, is left alone.
void premultiplyLinear(TMat3& m, float a, float b, float c, float d) {
    const TVec3 r0 = m.m[0], r1 = m.m[1];
    m.m[0].x = a * r0.x + b * r1.x;
    m.m[0].y = a * r0.y + b * r1.y;
    m.m[1].x = c * r0.x + d * r1.x;
    m.m[1].y = c * r0.y + d * r1.y;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void TMat3::Rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // With y pointing down on the display, a positive angle turns clockwise on screen.
    premultiplyLinear(*this, c, s, -s, c);
}

void TMat3::Scale(float sx, float sy) { premultiplyLinear(*this, sx, 0, 0, sy); }

TMat3 TMat3::operator*(const TMat3& o) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

TColor TColor::FromHex(const char* text) {
    if (!text) return TColor();
    const size_t length = std::strlen(text);
    if (length != 6 && length != 8) return TColor();
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < length; i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return TColor();
        bytes[i / 2] = hi * 16 + lo;
    }
    return TColor(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

}  // namespace PG50
