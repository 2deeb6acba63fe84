// Where two pictures differ: the calls outside the longest run both share (Myers' difference of two
// sequences), their rectangles gathered on a coarse grid and joined into a few rectangles.
#include "damage.h"

#include <algorithm>
#include <limits>

namespace PG50 {

namespace {

// More changed calls than this and the whole screen is drawn again: the comparison would cost more than it
// saves, and so many changes cover most of the screen anyway.
constexpr int kMaxEdits = 768;
// The grid the changed rectangles are gathered on, in pixels: fine enough that a moving item costs little
// more than itself, coarse enough that hundreds of them join into a handful of rectangles quickly.
constexpr int kCell = 16;

// Marks which items of `a` and `b` (from `lo` to their ends less `tail`) are in a longest common run.
// False when they differ in more than kMaxEdits calls.
bool MarkShared(const std::vector<TDrawItem>& a, const std::vector<TDrawItem>& b, size_t lo, size_t tailA,
                size_t tailB, std::vector<char>& sharedA, std::vector<char>& sharedB) {
    const int n = static_cast<int>(a.size() - lo - tailA), m = static_cast<int>(b.size() - lo - tailB);
    auto same = [&](int x, int y) { return a[lo + x].key == b[lo + y].key; };
    const int limit = std::min(n + m, kMaxEdits);
    const int offset = limit + 1;
    std::vector<int> v(static_cast<size_t>(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                  : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    int x = n, y = m;
    for (int d = found; d >= 0; --d) {
        const std::vector<int>& prev = trace[static_cast<size_t>(d)];
        const int k = x - y;
        const int prevK = (k == -d || (k != d && prev[offset + k - 1] < prev[offset + k + 1])) ? k + 1 : k - 1;
        const int prevX = prev[offset + prevK], prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x, --y;
            sharedA[lo + x] = 1;
            sharedB[lo + y] = 1;
        }
        if (d > 0) x = prevX, y = prevY;
    }
    return true;
}

}  // namespace

TRect UnionRect(const TRect& a, const TRect& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return TRect(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2));
}

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2));
    if (IsEmptyRect(r)) return TRect();
    return r;
}

std::vector<TRect> ChangedRects(const std::vector<TDrawItem>& before, const std::vector<TDrawItem>& now,
                                const TRect& screen, size_t maxRects) {
    if (IsEmptyRect(screen)) return {};
    // The calls both pictures start and end with need no search.
    size_t lo = 0;
    while (lo < before.size() && lo < now.size() && before[lo].key == now[lo].key) ++lo;
    size_t tail = 0;
    while (tail < before.size() - lo && tail < now.size() - lo &&
           before[before.size() - 1 - tail].key == now[now.size() - 1 - tail].key)
        ++tail;
    if (lo + tail == before.size() && lo + tail == now.size()) return {};

    std::vector<char> sharedA(before.size(), 0), sharedB(now.size(), 0);
    for (size_t i = 0; i < lo; ++i) sharedA[i] = sharedB[i] = 1;
    for (size_t i = 0; i < tail; ++i) sharedA[before.size() - 1 - i] = sharedB[now.size() - 1 - i] = 1;
    if (!MarkShared(before, now, lo, tail, tail, sharedA, sharedB)) return {screen};

    // The changed calls' rectangles, on the grid.
    const int cols = (screen.GetWidth() + kCell - 1) / kCell, rows = (screen.GetHeight() + kCell - 1) / kCell;
    std::vector<char> grid(static_cast<size_t>(cols) * rows, 0);
    bool any = false;
    auto mark = [&](const TRect& bounds) {
        const TRect r = IntersectRect(bounds, screen);
        if (IsEmptyRect(r)) return;
        any = true;
        const int c1 = (r.x1 - screen.x1) / kCell, c2 = (r.x2 - 1 - screen.x1) / kCell;
        const int r1 = (r.y1 - screen.y1) / kCell, r2 = (r.y2 - 1 - screen.y1) / kCell;
        for (int row = r1; row <= r2; ++row)
            std::fill(grid.begin() + row * cols + c1, grid.begin() + row * cols + c2 + 1, 1);
    };
    for (size_t i = 0; i < before.size(); ++i)
        if (!sharedA[i]) mark(before[i].bounds);
    for (size_t i = 0; i < now.size(); ++i)
        if (!sharedB[i]) mark(now[i].bounds);
    if (!any) return {};

    // Runs of marked cells in each row; a run that spans the same columns as one in the row above grows it.
    std::vector<TRect> rects;
    std::vector<size_t> open;   // rects that reached the row above
    for (int row = 0; row < rows; ++row) {
        std::vector<size_t> reached;
        for (int c = 0; c < cols;) {
            if (!grid[row * cols + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && grid[row * cols + c]) ++c;
            const TRect cells(start, row, c, row + 1);
            auto grown = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return rects[i].x1 == cells.x1 && rects[i].x2 == cells.x2;
            });
            if (grown != open.end()) {
                rects[*grown].y2 = row + 1;
                reached.push_back(*grown);
            } else {
                rects.push_back(cells);
                reached.push_back(rects.size() - 1);
            }
        }
        open.swap(reached);
    }
    // Too many: join the two whose union adds the least area, until few enough are left.
    maxRects = std::max<size_t>(maxRects, 1);
    while (rects.size() > maxRects) {
        size_t bestA = 0, bestB = 1;
        int64_t bestCost = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t cost = RectArea(UnionRect(rects[i], rects[j])) - RectArea(rects[i]) - RectArea(rects[j]);
                if (cost < bestCost) bestCost = cost, bestA = i, bestB = j;
            }
        }
        rects[bestA] = UnionRect(rects[bestA], rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    for (TRect& r : rects) {
        r = IntersectRect(TRect(screen.x1 + r.x1 * kCell, screen.y1 + r.y1 * kCell, screen.x1 + r.x2 * kCell,
                                screen.y1 + r.y2 * kCell),
                          screen);
    }
    return rects;
}

}  // namespace PG50
