// Where two pictures differ: the rectangles a backend that keeps its last picture draws again.
#include <gtest/gtest.h>

#include <random>

#include "gfx/damage.h"

using namespace PG50;

namespace {

// The area all but the last test compare pictures in. A picture is a list of draw calls in order,
// each with a key and the rectangle it touches, and ChangedRects gives the rectangles in which two
// such lists may look different. The tests hold it to two sides: each pixel whose calls changed
// must be covered, and the rectangles must stay few and small where little changed. x2 and y2 are
// the first column and row outside, so widths are plain differences.
const TRect kScreen(0, 0, 256, 192);

// Takes a size and not a second corner: Item(2, 40, 40) covers 40 to 59 both ways.
TDrawItem Item(uint64_t key, int x, int y, int w = 20, int h = 20) { return TDrawItem{key, TRect(x, y, x + w, y + h)}; }

bool Covers(const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects)
        if (r.IsInside(x, y)) return true;
    return false;
}

// The keys of the calls that touch the pixel, in order: a pixel looks the same in two pictures when they are.
std::vector<uint64_t> KeysAt(const std::vector<TDrawItem>& items, int x, int y) {
    std::vector<uint64_t> keys;
    for (const TDrawItem& item : items)
        if (item.bounds.IsInside(x, y)) keys.push_back(item.key);
    return keys;
}

// A background, then a board of tiles, then items over them: a level's picture.
std::vector<TDrawItem> Board() {
    // The order gives fixed places that the tests use: the background is 0, the 48 tiles are 1 to
    // 48 and the 48 items over them are 49 to 96. Changing the board's size or order moves what
    // now[60] and the loops from 49 refer to.
    std::vector<TDrawItem> items{Item(1, 0, 0, 256, 192)};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) items.push_back(Item(100 + row * 8 + col, 8 + col * 24, 8 + row * 24));
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) items.push_back(Item(1000 + row * 8 + col, 10 + col * 24, 10 + row * 24, 16, 16));
    return items;
}

}  // namespace

TEST(DamageTest, TheSamePictureHasNothingToDraw) {
    // Two separately built boards, so the calls have to be compared by value.
    EXPECT_TRUE(ChangedRects(Board(), Board(), kScreen).empty());
    EXPECT_TRUE(ChangedRects({}, {}, kScreen).empty());
}

TEST(DamageTest, AMovedItemRedrawsWhereItWasAndWhereItIsOnly) {
    std::vector<TDrawItem> now = Board();
    // Place 60 is the item in row 1, column 3, which covers x 82 to 97 and y 34 to 49.
    TDrawItem& moved = now[60];
    // A copy, because moved refers into the list and the next line overwrites the old bounds.
    const TRect was = moved.bounds;
    moved = Item(5000, was.x1, was.y1 + 7, 16, 16);
    const std::vector<TRect> rects = ChangedRects(Board(), now, kScreen);
    ASSERT_FALSE(rects.empty());
    for (int y = 0; y < kScreen.y2; ++y)
        for (int x = 0; x < kScreen.x2; ++x) {
            if (was.IsInside(x, y) || moved.bounds.IsInside(x, y)) {
                EXPECT_TRUE(Covers(rects, x, y)) << x << "," << y;
            }
        }
    int64_t area = 0;
    for (const TRect& r : rects) area += RectArea(r);
    // At most 2048 of the screen's 49152 pixels.
    EXPECT_LE(area, 2 * 32 * 32);   // the grid's cells round it up, not the background under it all
}

TEST(DamageTest, AnItemAddedOrTakenAwayInTheMiddleCostsOnlyItsRectangle) {
    std::vector<TDrawItem> now = Board();
    // Each call after this place moves up by one. Comparing the lists place by place would find
    // nearly all of them changed, so the calls have to be matched as sequences.
    now.insert(now.begin() + 30, Item(7000, 100, 100, 10, 10));
    // Tried both ways round: the same call is added in one pair and taken away in the other.
    for (const auto& [before, after] : {std::pair{Board(), now}, std::pair{now, Board()}}) {
        const std::vector<TRect> rects = ChangedRects(before, after, kScreen);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_TRUE(Covers(rects, 100, 100) && Covers(rects, 109, 109));
        EXPECT_LE(RectArea(rects[0]), 32 * 32);
    }
}

TEST(DamageTest, TwoItemsThatChangeOrderRedrawWhereTheyLie) {
    std::vector<TDrawItem> before = {Item(1, 0, 0, 256, 192), Item(2, 40, 40), Item(3, 50, 50), Item(4, 200, 150)};
    // The same calls with the same bounds, only 2 and 3 swapped. They overlap from 50 to 59, where
    // the one drawn last shows, so 55,55 must be redrawn, while item 4 is left alone.
    std::vector<TDrawItem> now = {before[0], before[2], before[1], before[3]};
    const std::vector<TRect> rects = ChangedRects(before, now, kScreen);
    EXPECT_TRUE(Covers(rects, 55, 55));
    EXPECT_FALSE(Covers(rects, 210, 160));
}

TEST(DamageTest, PicturesTooDifferentToCompareAreDrawnWhole) {
    std::vector<TDrawItem> before, now;
    // No key occurs in both lists. The calls all lie in a strip at the top, yet the answer is the
    // whole screen, which tells the fallback from an exact comparison.
    for (int i = 0; i < 1200; ++i) {
        before.push_back(Item(static_cast<uint64_t>(i), i % 200, 5));
        now.push_back(Item(static_cast<uint64_t>(100000 + i), i % 200, 5));
    }
    const std::vector<TRect> rects = ChangedRects(before, now, kScreen);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], kScreen);
}

TEST(DamageTest, ManyScatteredChangesJoinIntoTheRectanglesAllowed) {
    std::vector<TDrawItem> now = Board();
    // Changes every third item over the tiles, 16 in all from place 49 to 94. The bounds stay, so
    // a new key alone has to count as a change.
    for (size_t i = 49; i < now.size(); i += 3) now[i].key += 50000;
    for (size_t most : {1u, 4u, 16u}) {
        const std::vector<TRect> rects = ChangedRects(Board(), now, kScreen, most);
        // Joining may make the rectangles larger but must not lose a change, so the first and last
        // pixel of each changed item are checked under each limit.
        EXPECT_LE(rects.size(), most);
        for (size_t i = 49; i < now.size(); i += 3)
            EXPECT_TRUE(Covers(rects, now[i].bounds.x1, now[i].bounds.y1) && Covers(rects, now[i].bounds.x2 - 1, now[i].bounds.y2 - 1));
    }
}

// Random pictures and random edits of them (moves, insertions, removals, swaps): every pixel outside the
// rectangles is touched by the same calls in the same order in both pictures.
TEST(DamageTest, OutsideTheRectanglesEveryPixelIsDrawnTheSameWay) {
    std::mt19937 random(5);
    const TRect small(0, 0, 96, 64);
    auto randomItem = [&](uint64_t key) {
        // Sizes start at 1, so no item is empty. Some reach past the edge of the 96 by 64 picture:
        // x 89 with width 30 ends at 119.
        return Item(key, static_cast<int>(random() % 90), static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 30),
                    1 + static_cast<int>(random() % 20));
    };
    // Goes on through all rounds and is never used twice, so a new call cannot be taken for an old
    // one.
    uint64_t nextKey = 1;
    for (int round = 0; round < 200; ++round) {
        std::vector<TDrawItem> before;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) before.push_back(randomItem(nextKey++));
        std::vector<TDrawItem> now = before;
        const int edits = static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // An empty list has no place to draw, and a remainder by zero is undefined. Place 0
            // still serves the insertion, and the other edits check the size themselves.
            const size_t at = now.empty() ? 0 : random() % now.size();
            switch (random() % 4) {
                case 0: now.insert(now.begin() + static_cast<std::ptrdiff_t>(at), randomItem(nextKey++)); break;
                case 1: if (!now.empty()) now.erase(now.begin() + static_cast<std::ptrdiff_t>(at)); break;
                case 2: if (!now.empty()) now[at] = randomItem(nextKey++); break;
                default: if (now.size() > 1) std::swap(now[at], now[(at + 1) % now.size()]); break;
            }
        }
        const std::vector<TRect> rects = ChangedRects(before, now, small, 1 + random() % 6);
        for (int y = 0; y < small.y2; ++y)
            for (int x = 0; x < small.x2; ++x)
                if (!Covers(rects, x, y)) {
                    // Outside the rectangles the old pixels are kept, so a pixel with other calls,
                    // or the same ones in another order, would show a stale picture. The fixed
                    // seed lets a round named here be run again.
                    ASSERT_EQ(KeysAt(before, x, y), KeysAt(now, x, y)) << "round " << round << " at " << x << "," << y;
                }
    }
}
