// TDrawSpec, TSprite and TAnimatedSprite: the picture tree the game draws with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/pgmath.h"
#include "base/str.h"
#include "texture.h"

namespace PG50 {

// How to draw: a matrix whose row 2 is the translation (x, y, 1), an alpha, a tint and flags.
// The default is the identity, alpha 1, white, no flags.
struct TDrawSpec {
    enum Flags : uint32_t {
        kAdditive = 1,   // colours add up on the display instead of blending (glows, sparks)
        // The picture's top-left corner goes to the translation, shifted back by `hotSpot` (in picture pixels,
        // then through the linear part). A mouse cursor uses it so that its tip, the hot spot, sits on the mouse.
        // Without it a picture is centred on the translation.
        kHotSpot = 8,
    };

    TMat3 matrix;
    float alpha = 1;
    TColor color;
    uint32_t flags = 0;
    TVec2 hotSpot;   // only read with kHotSpot

    TVec2 GetPosition() const { return matrix.GetTranslation(); }
    void SetPosition(TVec2 p) { matrix.SetTranslation(p); }
    void SetPosition(float x, float y) { matrix.SetTranslation(TVec2(x, y)); }
    // Both act on the linear part: the picture turns and grows about its own position.
    void Rotate(float radians) { matrix.Rotate(radians); }
    void Scale(float factor) { matrix.Scale(factor); }
    void Scale(float sx, float sy) { matrix.Scale(sx, sy); }

    // The draw spec of a child placed by `own` inside `parent`: matrices multiplied (own first), alpha and
    // colour multiplied; the additive flag is inherited; the hot spot is the child's own.
    static TDrawSpec Combine(const TDrawSpec& own, const TDrawSpec& parent);
};

class TSprite;
class TAnimatedSprite;
using TSpriteRef = std::shared_ptr<TSprite>;
using TAnimatedSpriteRef = std::shared_ptr<TAnimatedSprite>;

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    static TSpriteRef Create(int layer = 0, TTextureRef texture = TTextureRef());

    // Public so that subclasses can be made with std::make_shared; always hold sprites by TSpriteRef.
    explicit TSprite(int layer);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    // Draws the sprite and, unless depth is 0, its children: depth -1 draws every descendant, n > 0 that many
    // generations. Children with negative layers go below the sprite's own picture, the others above it, each
    // group in layer order (equal layers in the order they were added). The picture is centred on the world
    // translation at its own size times the world matrix's linear part. An invisible sprite draws nothing.
    virtual void Draw(const TDrawSpec& parent = TDrawSpec(), int depth = -1);
    // Steps the sprite by ms; the base passes it on to the children.
    virtual void Update(int32_t ms);

    // A child held by this sprite. A child that has another parent moves here. `below` false: drawn over the
    // children of its layer added before; true: under them. Adding itself or an ancestor is refused (debug line).
    void AddChild(const TSpriteRef& child, bool below = false);
    // Returns false when `child` is not a child of this sprite.
    bool RemoveChild(const TSpriteRef& child);
    void RemoveAllChildren();
    // In draw order: by layer, equal layers in insertion order.
    const std::vector<TSpriteRef>& GetChildren() const { return children_; }
    TSpriteRef GetParent() const { return parent_.lock(); }

    int GetLayer() const { return layer_; }
    void SetLayer(int layer);   // re-sorts the sprite among its siblings

    virtual void SetTexture(TTextureRef texture) { texture_ = std::move(texture); }
    TTextureRef GetTexture() const { return texture_; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    TDrawSpec& GetDrawSpec() { return spec_; }
    const TDrawSpec& GetDrawSpec() const { return spec_; }
    void SetDrawSpec(const TDrawSpec& spec) { spec_ = spec; }

    // The sprite's spec inside `parent` (what Draw uses for the picture and hands to the children).
    TDrawSpec GetWorldSpec(const TDrawSpec& parent) const { return TDrawSpec::Combine(spec_, parent); }
    // Draws only the sprite's own picture with a world spec; nothing without a texture. Subclasses that
    // draw more than a picture (particle sprites) call it between their own layers.
    void DrawPicture(const TDrawSpec& world) const;

protected:
    // Both are asked only when the sprite's texture is animated (a still texture is drawn as it is).
    // The still picture to show now; an animated texture on a plain sprite loops "main" on the engine time.
    virtual TTextureRef CurrentPicture() const;
    // Milliseconds until the picture drawn changes by itself, none when it does not.
    virtual std::optional<uint32_t> MsUntilNextPicture() const;
    void DrawChildren(const TDrawSpec& world, int depth, bool negativeLayers);

private:
    void InsertSorted(const TSpriteRef& child, bool below);

    int layer_ = 0;
    bool visible_ = true;
    TTextureRef texture_;
    TDrawSpec spec_;
    std::vector<TSpriteRef> children_;
    std::weak_ptr<TSprite> parent_;
};

// A sprite that plays the sequences of a TAnimatedTexture. Frames advance on a clock: the engine time unless
// SetClock gives it one (a paused clock freezes the animation).
class TAnimatedSprite : public TSprite {
public:
    static TAnimatedSpriteRef Create(int layer = 0);
    explicit TAnimatedSprite(int layer) : TSprite(layer) {}

    // A new animated texture keeps the running sequence and its time, so a selected look continues smoothly.
    void SetTexture(TTextureRef texture) override;
    TAnimatedTextureRef GetAnimatedTexture() const;

    // Starts a sequence from its first frame. Returns false (debug line) when the texture is not animated or
    // lacks the sequence; nothing plays then.
    bool Play(const str& sequence = "main", bool loop = true);
    void Stop();
    // True from Play until Stop, or until a sequence that does not loop has run out.
    bool IsPlaying() const;
    const str& GetSequence() const { return sequence_; }
    // The frame number shown now (0 when nothing plays).
    int GetFrame() const;

    void SetClock(TClockRef clock);

protected:
    TTextureRef CurrentPicture() const override;
    std::optional<uint32_t> MsUntilNextPicture() const override;

private:
    uint32_t Now() const;

    TClockRef clock_;
    str sequence_;
    bool loop_ = true;
    bool playing_ = false;
    uint32_t startedAt_ = 0;
    int stoppedFrame_ = 0;
};

}  // namespace PG50
