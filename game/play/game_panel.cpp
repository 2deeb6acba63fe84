// TGame: the soft shadow under the board, in the shape of the level's own board.
#include <algorithm>
#include <cmath>

#include "play/game.h"
#include "gfx/renderer.h"

namespace veltrana {

namespace {

constexpr int kShadowTexel = 2;          // layout pixels a texel of the shadow covers
constexpr float kShadowReach = 28;       // past the outermost tiles: the border band round them, and a little more
constexpr float kShadowSolid = 12;       // this far past a tile the shadow is still at its full strength
constexpr uint8_t kShadowAlpha = 87;     // of 255: about a third
constexpr uint8_t kShadowRgb[3] = {10, 20, 32};
const PG50::TColor kPanelColour(1, 1, 1, 1);

PG50::TRect cellRect(int col, int row) {
    const int half = kCellSize / 2;
    return PG50::TRect(kBoardOffsetX - half + col * kCellSize, kBoardOffsetY - half + row * kCellSize,
                       kBoardOffsetX + half + col * kCellSize, kBoardOffsetY + half + row * kCellSize);
}

// How far a point lies outside the nearest tiled cell round the cell it falls in (0 inside one).
float distanceToTiles(float x, float y) {
    const int col = static_cast<int>(std::floor((x - static_cast<float>(kBoardOffsetX - kCellSize / 2)) / kCellSize));
    const int row = static_cast<int>(std::floor((y - static_cast<float>(kBoardOffsetY - kCellSize / 2)) / kCellSize));
    float nearest = 1e9f;
    // The reach is less than a cell, so only the neighbours can be near.
    for (int c = col - 1; c <= col + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r) {
            if (!isTableCell(c, r) || isNoTile(board[c][r].tile.type.raw())) continue;
            const PG50::TRect cell = cellRect(c, r);
            const float dx = std::max({static_cast<float>(cell.x1) - x, 0.0f, x - static_cast<float>(cell.x2)});
            const float dy = std::max({static_cast<float>(cell.y1) - y, 0.0f, y - static_cast<float>(cell.y2)});
            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
        }
    return nearest;
}

}  // namespace

PG50::TRect TGame::boardExtent() {
    int left = kBoardCols, right = -1, top = kBoardRows, bottom = -1;
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            if (isNoTile(board[col][row].tile.type.raw())) continue;
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0) return PG50::TRect();
    const PG50::TRect first = cellRect(left, top), last = cellRect(right, bottom);
    return PG50::TRect(first.x1, first.y1, last.x2, last.y2);
}

std::vector<uint8_t> TGame::boardShadowPixels(PG50::TRect& area) {
    const PG50::TRect cells = boardExtent();
    if (cells.GetWidth() <= 0) return {};
    const int reach = static_cast<int>(kShadowReach);
    area = PG50::TRect(cells.x1 - reach, cells.y1 - reach, cells.x2 + reach, cells.y2 + reach);
    const int width = area.GetWidth() / kShadowTexel, height = area.GetHeight() / kShadowTexel;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            const float x = static_cast<float>(area.x1 + tx * kShadowTexel) + kShadowTexel / 2.0f;
            const float y = static_cast<float>(area.y1 + ty * kShadowTexel) + kShadowTexel / 2.0f;
            const float strength = std::clamp((kShadowReach - distanceToTiles(x, y)) / (kShadowReach - kShadowSolid), 0.0f, 1.0f);
            uint8_t* texel = &rgba[(static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)) * 4];
            std::copy(std::begin(kShadowRgb), std::end(kShadowRgb), texel);
            texel[3] = static_cast<uint8_t>(std::lround(strength * kShadowAlpha));
        }
    area = PG50::TRect(area.x1, area.y1, area.x1 + width * kShadowTexel, area.y1 + height * kShadowTexel);
    return rgba;
}

void TGame::drawBoardPanel() {
    // The board's shape does not change during a level: the shadow is made once.
    if (!boardPanelAsked) {
        boardPanelAsked = true;
        const std::vector<uint8_t> pixels = boardShadowPixels(boardPanelArea);
        if (!pixels.empty())
            boardPanel = PG50::TTexture::CreateFromPixels(pixels.data(), boardPanelArea.GetWidth() / kShadowTexel,
                                                          boardPanelArea.GetHeight() / kShadowTexel, "board shadow");
    }
    if (!boardPanel) return;
    PG50::TRenderer::DrawImageRect(boardPanel->GetId(), boardPanelArea, kPanelColour);
}

}  // namespace veltrana
