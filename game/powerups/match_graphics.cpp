// matchGraphicsText: building, animating and drawing the floating score graphics.
#include "powerups/match_graphics.h"

#include <string>

#include "gfx/texture.h"
#include "shell/log.h"

using PG50::str;
using PG50::TSprite;
using PG50::TSpriteRef;
using PG50::TTexture;

namespace veltrana {

namespace {

// Turns a scored run or a won power-up into sprites that float over the board, and animates them
// until they have faded. add() puts new pieces at the front of one deque, advance() steps their
// position, lifetime and alpha and takes faded ones off the back, and Draw() goes from front to
// back. The order of pushing therefore decides both what covers what and which piece leaves first.
TSpriteRef spriteOf(const str& name) { return TSprite::Create(0, TTexture::Get(name)); }

}  // namespace

void matchGraphicsText::add(PG50::TVec2 pos, ITYPE type, uint8_t count, uint32_t points, WTYPE weapon) {
    matchPiece piece;
    piece.state = matchPiece::kFadingIn;
    piece.lifetime = kLifetime;
    piece.velocity = PG50::TVec3(0, kRiseSpeed, 0);

    const bool weaponWon = weapon.get() != NO_WEAPON;
    if (weaponWon) {
        // A value outside this range ends the call before anything is pushed.
        if (weapon.raw() < EARTHQUAKE || weapon.raw() > FREEZETIME) {
            writeLog(str::getFormatted("!E! matchGraphicsText::add: wrong extra item type: %d", weapon.raw()), LOG_ERROR);
            return;
        }
        piece.lifetime = kWeaponLifetime;
        piece.velocity = PG50::TVec3(0, kWeaponRiseSpeed, 0);
        piece.sprite = spriteOf("pics/weapons/weapon_icons/golden_ring");
        // The icon hangs on the ring as its child, so the deque holds one piece for both and
        // advance() works on the ring's draw spec alone.
        piece.sprite->AddChild(spriteOf(str::getFormatted("pics/weapons/weapon_icons/w%d_icon", weapon.raw())), false);
    } else {
        const char* label = nullptr;
        if (count == 3)
            label = "pics/matchimages/match3";
        else if (count == 4)
            label = "pics/matchimages/match4";
        else if (count >= 5)
            label = "pics/matchimages/match5p";
        // A count below 3 has no label; the call ends here, so no points are shown either.
        if (!label) {
            writeLog(str::getFormatted("!E! matchGraphicsText::add: number of items error: %d", count), LOG_ERROR);
            return;
        }
        piece.sprite = spriteOf(label);
    }
    piece.sprite->GetDrawSpec().SetPosition(pos);
    piece.sprite->GetDrawSpec().alpha = kLabelStartAlpha;
    pieces.push_front(piece);
    if (weaponWon) return;

    addPointsPiece("pics/matchimages/plus_sign", PG50::TVec2(pos.x - kDigitSpacing, pos.y), type);
    // Most significant digit first; a number beyond three digits simply shows all of them.
    const std::string digits = std::to_string(points);
    // With 120 points the digits 1, 2 and 0 stand at pos.x, pos.x + 20 and pos.x + 40, and the
    // plus sign at pos.x - 20.
    for (size_t i = 0; i < digits.size(); ++i) {
        const str name = str::getFormatted("pics/matchimages/num_%c", digits[i]);
        addPointsPiece(name.c_str(), PG50::TVec2(pos.x + kDigitSpacing * static_cast<float>(i), pos.y), type);
    }
    // Pushed last, the glow sits in front of the digits in the deque, so it is drawn before them
    // and lies underneath.
    addPointsPiece("pics/matchimages/num_glow_2", pos, type);
}

void matchGraphicsText::addPointsPiece(const char* name, PG50::TVec2 at, ITYPE type) {
    matchPiece piece;
    piece.type = type;
    // Points stay where they are put while the run label rises away from them.
    piece.velocity = PG50::TVec3(0, 0, 0);
    piece.state = matchPiece::kFadingIn;
    piece.lifetime = kLifetime;
    piece.sprite = spriteOf(name);
    PG50::TDrawSpec& spec = piece.sprite->GetDrawSpec();
    spec.SetPosition(at);
    spec.Scale(kPointsScale);
    spec.alpha = kPointsStartAlpha;
    pieces.push_front(piece);
}

void matchGraphicsText::advance() {
    for (matchPiece& piece : pieces) {
        PG50::TDrawSpec& spec = piece.sprite->GetDrawSpec();
        const PG50::TVec2 at = spec.GetPosition();
        spec.SetPosition(at.x - piece.velocity.x, at.y - piece.velocity.y);
        piece.lifetime -= 1;
        // The test for exactly zero fires once, as lifetime runs on below it. A run label starts
        // at alpha 0.01, reaches 1.01 after 20 steps, starts to fade on step 50 and drops below
        // zero on step 70.
        if (piece.lifetime == 0) piece.state = matchPiece::kFadingOut;
        // The type doubles as the switch for growing: pieces left at IT_NONE keep their size.
        if (piece.type.get() != IT_NONE) spec.Scale(kPointsGrowth);
        if (piece.state == matchPiece::kFadingIn) {
            if (spec.alpha < 1.0f)
                spec.alpha += kAlphaStep;
            else
                piece.state = matchPiece::kShown;
        }
        if (piece.state == matchPiece::kFadingOut && spec.alpha > 0) spec.alpha -= kAlphaStep;
    }
    // Only the oldest end is swept: a newer graphic that has faded waits behind an older one still shown.
    while (!pieces.empty() && pieces.back().sprite->GetDrawSpec().alpha <= 0) pieces.pop_back();
}

void matchGraphicsText::Draw() {
    for (const matchPiece& piece : pieces) piece.sprite->Draw(PG50::TDrawSpec(), -1);
}

}  // namespace veltrana
