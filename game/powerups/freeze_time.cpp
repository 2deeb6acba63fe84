// TFreezeTime: the ice frame round the playfield, its fades and its two sounds.
#include "powerups/freeze_time.h"

#include "board/board.h"
#include "board/board_types.h"
#include "gfx/texture.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr float kPauseFadeSeconds = 0.2f;

bool tiled(int col, int row) { return hasTileAt(col, row); }

}  // namespace

TFreezeTime::TFreezeTime() {
    writeLog("--- FreezeTime constructor ---", LOG_INFO);
    reset();
    sound = PG50::TSound::Get("audio/sfx/w7_freezetime.ogg", true);
    if (!sound) writeLog("!E! FreezeTime sound not loaded!", LOG_ERROR);
}

TFreezeTime::~TFreezeTime() { writeLog("--- FreezeTime destructor ---", LOG_INFO); }

void TFreezeTime::reset() {
    frameSprites.clear();
    endTime = 0;
    alpha = 0;
    fadingIn = true;
    alphaChanging = false;
}

const char* TFreezeTime::framePieceAt(int col, int row) {
    if (!isTableCell(col, row) || tiled(col, row)) return nullptr;
    const int lastCol = kBoardCols - 1, lastRow = kBoardRows - 1;
    const bool right = col < lastCol && tiled(col + 1, row);
    const bool left = col > 0 && tiled(col - 1, row);
    const bool below = row < lastRow && tiled(col, row + 1);
    const bool above = row > 0 && tiled(col, row - 1);
    // Inner corners first: a hole with tiles on two sides.
    if (right && below) return "keret_jobb_also_sarok_inverz";
    if (right && above) return "keret_jobb_felso_sarok_inverz";
    if (left && below) return "keret_bal_also_sarok_inverz";
    if (left && above) return "keret_bal_felso_sarok_inverz";
    if (right) return "keret_bal";
    if (below) return "keret_felso";
    if (left) return "keret_jobb";
    if (above) return "keret_also";
    // Outer corners: a tile only across a corner.
    if (col > 0 && row > 0 && tiled(col - 1, row - 1)) return "keret_jobb_also_sarok";
    if (col > 0 && row < lastRow && tiled(col - 1, row + 1)) return "keret_jobb_felso_sarok";
    if (col < lastCol && row > 0 && tiled(col + 1, row - 1)) return "keret_bal_also_sarok";
    if (col < lastCol && row < lastRow && tiled(col + 1, row + 1)) return "keret_bal_felso_sarok";
    return nullptr;
}

void TFreezeTime::buildFrame() {
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const char* piece = framePieceAt(col, row);
            if (!piece) continue;
            PG50::TSpriteRef sprite = PG50::TSprite::Create(0, PG50::TTexture::Get(str(kFrameFolder) + piece));
            sprite->GetDrawSpec().SetPosition(board[col][row].pos);
            sprite->GetDrawSpec().alpha = 0;
            frameSprites.push_back(std::move(sprite));
        }
    }
}

bool TFreezeTime::initAndStart() {
    writeLog("FreezeTime: initAndStart started", LOG_INFO);
    reset();
    endTime = now() + kFreezeMs;
    buildFrame();
    if (sound) soundInstance = sound->Play(false, 0);
    writeLog("FreezeTime: initAndStart exits", LOG_INFO);
    traceBufferText("W7 ", LB_INCOMING_ITEMS, false);
    traceBufferText("T7 ", LB_WEAPON, false);
    return true;
}

bool TFreezeTime::updatePosition() {
    if (fadingIn) {
        alphaChanging = true;
        alpha += kFadeStep;
        if (alpha > kFrameAlpha) {
            alpha = kFrameAlpha;
            fadingIn = false;
        }
        return true;
    }
    if (now() <= endTime) {
        alphaChanging = false;
        return true;
    }
    if (!alphaChanging) {
        // The thaw has its own sound: the start sound again.
        if (soundInstance) soundInstance->Kill(0);
        soundInstance.reset();
        if (sound) soundInstance = sound->Play(false, 0);
    }
    alphaChanging = true;
    alpha -= kFadeStep;
    if (alpha < 0) {
        alpha = 0;
        flushTraceBuffers();
        return false;
    }
    return true;
}

void TFreezeTime::Draw() {
    for (const PG50::TSpriteRef& piece : frameSprites) {
        if (alphaChanging) piece->GetDrawSpec().alpha = alpha;
        piece->Draw(PG50::TDrawSpec(), -1);
    }
}

void TFreezeTime::pauseSound(bool pause) {
    if (soundInstance && !soundInstance->IsDonePlaying()) soundInstance->Pause(pause, kPauseFadeSeconds);
}

void TFreezeTime::stopSound() {
    if (soundInstance) soundInstance->Kill(kPauseFadeSeconds);
    soundInstance.reset();
}

}  // namespace veltrana
