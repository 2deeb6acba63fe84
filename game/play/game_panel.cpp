// TGame: the translucent panel under the board, sized to the level's own board.
#include "play/game.h"
#include "gfx/renderer.h"

namespace veltrana {

namespace {

constexpr const char* kPanelPicture = "ui/hud/board_panel";
constexpr int kPanelCorner = 24;   // the picture's rounded corners, kept at their size
constexpr int kPanelMargin = 28;   // past the outermost tiles: the border band round them, and a little more
const PG50::TColor kPanelColour(1, 1, 1, 1);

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
    const int half = kCellSize / 2;
    return PG50::TRect(kBoardOffsetX - half + left * kCellSize, kBoardOffsetY - half + top * kCellSize,
                       kBoardOffsetX + half + right * kCellSize, kBoardOffsetY + half + bottom * kCellSize);
}

void TGame::drawBoardPanel() {
    if (!boardPanelAsked) {
        boardPanelAsked = true;
        boardPanel = PG50::TTexture::Get(kPanelPicture);
    }
    const PG50::TRect cells = boardExtent();
    if (!boardPanel || cells.GetWidth() <= 0) return;
    const PG50::TRect panel(cells.x1 - kPanelMargin, cells.y1 - kPanelMargin, cells.x2 + kPanelMargin,
                            cells.y2 + kPanelMargin);
    PG50::TRenderer::DrawImageFrame(boardPanel->GetId(), boardPanel->GetWidth(), boardPanel->GetHeight(), panel,
                                    kPanelCorner, kPanelColour);
}

}  // namespace veltrana
