// The mouse cursor: the three cursor pictures of cursorSet, and TCustomCursor, the overlay window that
// draws the chosen picture at the mouse, above every other window and over modal dialogs too.
#pragma once

#include <array>
#include <cstdint>

#include "base/pgmath.h"
#include "gfx/sprite.h"
#include "shell/app_services.h"
#include "ui/window.h"

namespace veltrana {

class mouseCursorSet {
public:
    // Texture names in kind order.
    static constexpr const char* kPictureNames[kCursorKindCount] = {"cursor/mousecursor", "cursor/mousecursor_game",
                                                                    "cursor/mousecursor_weapon"};

    // Makes the three sprites; a picture that cannot be loaded leaves its sprite empty.
    void loadCursors();
    // Switches the custom cursor; refused (false, nothing changes) while any picture is missing.
    bool setCustom(bool on);
    bool isCustom() const { return custom; }
    // The picture of `kind` while the custom cursor is on, else an empty sprite.
    PG50::TSpriteRef currentSprite() const;
    const PG50::TSpriteRef& sprite(int k) const { return sprites[k]; }

    int8_t kind = CURSOR_MENU;

private:
    std::array<PG50::TSpriteRef, kCursorKindCount> sprites;
    bool custom = false;
};

extern mouseCursorSet cursorSet;

class TCustomCursor : public PG50::TWindow {
public:
    TCustomCursor();
    ~TCustomCursor() override;

    bool OnNewParent() override;
    void Draw() override;
    bool OnMouseMove(const PG50::TVec2& point) override;
    bool OnMouseLeave() override;

    // The picture to draw, its tip placed on the mouse by `hotSpot` (picture pixels).
    void setCursorSprite(const PG50::TSpriteRef& picture, const PG50::TVec2& hotSpot);
    const PG50::TSpriteRef& getCursorSprite() const { return sprite; }
    const PG50::TVec2& getPosition() const { return position; }
    bool isMouseOutside() const { return mouseOutside; }

    bool enabled = true;

private:
    PG50::TVec2 position;
    PG50::TSpriteRef sprite;
    bool mouseOutside = true;
};

}  // namespace veltrana
