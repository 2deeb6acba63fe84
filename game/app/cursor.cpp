// The custom mouse cursor: its three pictures and the overlay window that draws the chosen one.
#include "app/cursor.h"

#include <algorithm>

#include "gfx/texture.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::TSprite;
using PG50::TSpriteRef;
using PG50::TVec2;

namespace veltrana {

mouseCursorSet cursorSet;

void mouseCursorSet::loadCursors() {
    for (int k = 0; k < kCursorKindCount; ++k) {
        PG50::TTextureRef texture = PG50::TTexture::Get(kPictureNames[k]);
        sprites[k] = texture ? TSprite::Create(0, texture) : TSpriteRef();
    }
}

bool mouseCursorSet::setCustom(bool on) {
    for (const TSpriteRef& s : sprites)
        if (!s) return false;
    custom = on;
    return true;
}

TSpriteRef mouseCursorSet::currentSprite() const {
    // A kind written out of range shows the menu picture rather than reading past the table.
    if (!custom) return TSpriteRef();
    return sprites[kind >= 0 && kind < kCursorKindCount ? kind : int{CURSOR_MENU}];
}

TCustomCursor::TCustomCursor() {
    writeLog("--- TCustomCursor Constructor ---", LOG_INFO);
    SetName("customCursor");
}

TCustomCursor::~TCustomCursor() {
    // The window base takes the cursor off every modal window's listeners as it goes.
    writeLog("--- TCustomCursor Destructor ---", LOG_INFO);
}

bool TCustomCursor::OnNewParent() {
    PG50::TModalWindow* screen = PG50::TWindowManager::GetInstance()->GetScreenWindow();
    const PG50::TRect& rect = screen->GetParentRelativeRect();
    SetSize(rect.GetWidth(), rect.GetHeight());
    return true;
}

void TCustomCursor::setCursorSprite(const TSpriteRef& picture, const TVec2& hotSpot) {
    if (picture) {
        PG50::TDrawSpec& spec = picture->GetDrawSpec();
        spec.hotSpot = hotSpot;
        spec.flags |= PG50::TDrawSpec::kHotSpot;
    }
    sprite = picture;
}

bool TCustomCursor::OnMouseMove(const TVec2& point) {
    // Over a modal dialog only its listeners hear the moves: join them so the cursor keeps following.
    if (PG50::TModalWindow* top = PG50::TWindowManager::GetInstance()->GetTopModalWindow()) {
        const auto& listeners = top->GetMouseListeners();
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) top->AddMouseListener(this);
    }
    position = point;
    mouseOutside = false;
    return false;
}

bool TCustomCursor::OnMouseLeave() {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    if (PG50::TModalWindow* top = manager->GetTopModalWindow()) top->RemoveMouseListener(this);
    mouseOutside = true;
    manager->InvalidateScreen();
    return false;
}

void TCustomCursor::Draw() {
    if (!enabled || mouseOutside || !sprite) return;
    sprite->GetDrawSpec().matrix.m[2] = PG50::TVec3(position.x, position.y, 1);
    sprite->Draw(PG50::TDrawSpec(), -1);
}

}  // namespace veltrana
