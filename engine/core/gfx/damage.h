// Where two pictures built of the same kind of draw calls differ: the rectangles a backend that keeps its
// last picture has to draw again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/pgmath.h"

namespace PG50 {

// One draw call as the comparison sees it: a number for everything that decides its pixels (picture,
// corners, colour, blend, clip) and the rectangle of pixels it can touch.
struct TDrawItem {
    uint64_t key = 0;
    TRect bounds;
};

// The rectangles outside which `now` looks exactly like `before`, at most `maxRects` of them (nearby ones are
// merged); empty when the two are the same picture. A pixel that no added or removed call touches is drawn
// by the same calls in the same order in both, so only the calls outside a longest run of calls both share
// count. When the two differ too much to compare cheaply, the answer is the whole `screen`.
std::vector<TRect> ChangedRects(const std::vector<TDrawItem>& before, const std::vector<TDrawItem>& now,
                                const TRect& screen, size_t maxRects = 8);

// Rectangle helpers of the comparison, for its users.
TRect UnionRect(const TRect& a, const TRect& b);
TRect IntersectRect(const TRect& a, const TRect& b);
inline bool IsEmptyRect(const TRect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }
inline int64_t RectArea(const TRect& r) {
    return IsEmptyRect(r) ? 0 : static_cast<int64_t>(r.GetWidth()) * r.GetHeight();
}

}  // namespace PG50
