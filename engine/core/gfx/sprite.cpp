// The sprite tree: draw specs combined from parent to child, children ordered by layer.
#include "sprite.h"

#include <algorithm>

#include "base/debug.h"
#include "base/engine.h"
#include "base/platform.h"
#include "renderer.h"

namespace PG50 {

// Transforms use row vectors (the translation is row 2), so own on the left means a point goes
// through the child's matrix first and the parent's second. Alpha and colour multiply: a child at
// alpha 0.5 inside a parent at 0.5 draws at 0.25.
TDrawSpec TDrawSpec::Combine(const TDrawSpec& own, const TDrawSpec& parent) {
    TDrawSpec world;
    world.matrix = own.matrix * parent.matrix;
    world.alpha = own.alpha * parent.alpha;
    world.color = TColor(own.color.r * parent.color.r, own.color.g * parent.color.g, own.color.b * parent.color.b,
                         own.color.a * parent.color.a);
    // Only the additive bit passes down. A parent's kHotSpot stays with the parent, so its
    // children remain centred on their own translation.
    world.flags = own.flags | (parent.flags & kAdditive);
    world.hotSpot = own.hotSpot;
    return world;
}

// ---- TSprite ----

TSpriteRef TSprite::Create(int layer, TTextureRef texture) {
    // The sprite has to be owned by a shared_ptr from the start: AddChild and SetLayer use
    // weak_from_this and shared_from_this on it.
    auto sprite = std::make_shared<TSprite>(layer);
    sprite->texture_ = std::move(texture);
    return sprite;
}

TSprite::TSprite(int layer) : layer_(layer) {}

TSprite::~TSprite() = default;

// The order is back to front: children with negative layers, the own picture, then the remaining
// children. The combined spec is computed once and serves all three steps, and an invisible sprite
// hides its whole subtree because the return comes before any child is reached.
void TSprite::Draw(const TDrawSpec& parent, int depth) {
    if (!visible_) return;
    const TDrawSpec world = GetWorldSpec(parent);
    // Most sprites (every tile and item of the board) have no children.
    if (depth != 0 && !children_.empty()) DrawChildren(world, depth, true);
    DrawPicture(world);
    if (depth != 0 && !children_.empty()) DrawChildren(world, depth, false);
}

void TSprite::DrawChildren(const TDrawSpec& world, int depth, bool negativeLayers) {
    // A negative depth stays at -1 and so never runs out. A positive one counts down: with depth 1
    // the children are drawn with 0, and at 0 they skip their own children.
    const int next = depth < 0 ? -1 : depth - 1;
    // By index and through a local reference: a child's draw may add or remove siblings (particle scripts
    // create sprites while they run), and a removed child must live until its own Draw returns.
    size_t i = 0;
    // children_ is sorted by layer, so the negative ones form a prefix. With layers -2, -1, 0, 3
    // the first pass stops at index 2, and the second skips ahead to index 2 and draws the rest.
    if (!negativeLayers) {
        while (i < children_.size() && children_[i]->layer_ < 0) ++i;
    }
    for (; i < children_.size(); ++i) {
        TSpriteRef child = children_[i];
        if (negativeLayers && child->layer_ >= 0) break;
        child->Draw(world, next);
    }
}

void TSprite::DrawPicture(const TDrawSpec& world) const {
    if (!texture_) return;
    if (!texture_->IsAnimated()) {
        // A still picture is the texture itself, for a plain sprite and an animated one alike.
        if (texture_->GetId() != 0) TRenderer::DrawTexture(*texture_, world);
        return;
    }
    // The choice is virtual: a plain sprite loops "main" on the platform's time, while
    // TAnimatedSprite picks the frame of its own sequence.
    TTextureRef picture = CurrentPicture();
    if (picture && picture->GetId() != 0) TRenderer::DrawTexture(*picture, world);
    // A moving picture asks for the frame that shows its next picture.
    if (const std::optional<uint32_t> next = MsUntilNextPicture()) TEngine::RequestRedrawIn(*next);
}

std::optional<uint32_t> TSprite::MsUntilNextPicture() const {
    if (!texture_ || !texture_->IsAnimated()) return std::nullopt;
    const auto* animation = static_cast<const TAnimatedTexture*>(texture_.get());
    TPlatform* platform = TPlatform::GetInstance();
    return animation->MsUntilNextFrame(platform ? platform->GetTime() : 0);
}

// The platform time itself serves as the elapsed time, with no start stamp, so plain sprites
// sharing one animated texture show the same frame at the same moment.
TTextureRef TSprite::CurrentPicture() const {
    if (!texture_ || !texture_->IsAnimated()) return texture_;
    auto* animation = static_cast<TAnimatedTexture*>(texture_.get());
    TPlatform* platform = TPlatform::GetInstance();
    const uint32_t now = platform ? platform->GetTime() : 0;
    return animation->GetFrame(animation->FrameAt("main", now, true));
}

// The size is read again on each turn and the child is held locally, so a child that detaches
// itself during its own Update stays alive until that call returns.
void TSprite::Update(int32_t ms) {
    for (size_t i = 0; i < children_.size(); ++i) {
        TSpriteRef child = children_[i];
        child->Update(ms);
    }
}

// Keeps children_ sorted by layer. For layers 0, 1, 1, 2 a new child of layer 1 goes in at index 1
// when below is true (under its equals) and at index 3 when it is false (over them).
void TSprite::InsertSorted(const TSpriteRef& child, bool below) {
    auto byLayer = [](const TSpriteRef& a, const TSpriteRef& b) { return a->layer_ < b->layer_; };
    auto at = below ? std::lower_bound(children_.begin(), children_.end(), child, byLayer)
                    : std::upper_bound(children_.begin(), children_.end(), child, byLayer);
    children_.insert(at, child);
}

void TSprite::AddChild(const TSpriteRef& child, bool below) {
    if (!child) return;
    if (child.get() == this) {
        pfWriteDbg("!E! TSprite::AddChild: a sprite cannot hold itself");
        return;
    }
    // Walks up from this sprite to the root. Accepting an ancestor as a child would close a cycle,
    // and Draw and Update would then recurse without end.
    for (TSpriteRef up = parent_.lock(); up; up = up->parent_.lock()) {
        if (up == child) {
            pfWriteDbg("!E! TSprite::AddChild: a sprite cannot hold one of its ancestors");
            return;
        }
    }
    TSpriteRef keep = child;   // the old parent may hold the last reference
    // This must come before parent_ is set, because RemoveChild clears the child's parent_. When
    // the old parent is this very sprite, the child is simply taken out and placed again within
    // its layer.
    if (TSpriteRef old = child->parent_.lock()) old->RemoveChild(child);
    child->parent_ = weak_from_this();
    InsertSorted(child, below);
}

bool TSprite::RemoveChild(const TSpriteRef& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    // Erasing may drop the last other reference, and parent_ is still to be cleared on the next
    // line but one.
    TSpriteRef keep = *it;
    children_.erase(it);
    keep->parent_.reset();
    return true;
}

void TSprite::RemoveAllChildren() {
    // The list is emptied before any child is released, so code run by a child's destruction finds
    // this sprite already without children.
    std::vector<TSpriteRef> old;
    old.swap(children_);
    for (const TSpriteRef& child : old) child->parent_.reset();
}

void TSprite::SetLayer(int layer) {
    if (layer == layer_) return;
    TSpriteRef parent = parent_.lock();
    if (!parent) {
        layer_ = layer;
        return;
    }
    // Holds the sprite while it is out of the sibling list, which may have had the only reference.
    TSpriteRef self = shared_from_this();
    auto& siblings = parent->children_;
    // The sprite leaves the list before layer_ changes, since the binary search in InsertSorted
    // needs the list sorted. The find succeeds because parent_ is set only together with an
    // insertion into that parent's list. The sprite ends up over its equals in the new layer.
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    layer_ = layer;
    parent->InsertSorted(self, false);
}

// ---- TAnimatedSprite ----

TAnimatedSpriteRef TAnimatedSprite::Create(int layer) { return std::make_shared<TAnimatedSprite>(layer); }

uint32_t TAnimatedSprite::Now() const {
    if (clock_) return clock_->GetTime();
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetTime() : 0;
}

void TAnimatedSprite::SetClock(TClockRef clock) {
    // Keep the animation where it is: the elapsed time carries over to the new clock.
    const uint32_t elapsed = Now() - startedAt_;
    clock_ = std::move(clock);
    startedAt_ = Now() - elapsed;
}

TAnimatedTextureRef TAnimatedSprite::GetAnimatedTexture() const {
    return std::dynamic_pointer_cast<TAnimatedTexture>(GetTexture());
}

void TAnimatedSprite::SetTexture(TTextureRef texture) {
    TSprite::SetTexture(std::move(texture));
    TAnimatedTextureRef animation = GetAnimatedTexture();
    // Only the name falls back; startedAt_ is kept, so "main" continues at the time already
    // elapsed.
    if (playing_ && animation && !animation->HasSequence(sequence_)) sequence_ = "main";
}

// On failure the previous sequence_, loop_ and startedAt_ stay as they were and only playing_ is
// cleared, so GetFrame goes back to stoppedFrame_.
bool TAnimatedSprite::Play(const str& sequence, bool loop) {
    TAnimatedTextureRef animation = GetAnimatedTexture();
    if (!animation) {
        pfWriteDbg("!E! TAnimatedSprite::Play: the sprite has no animated texture to play '" + sequence + "'");
        playing_ = false;
        return false;
    }
    if (!animation->HasSequence(sequence)) {
        pfWriteDbg("!E! TAnimatedSprite::Play: " + animation->GetName() + " has no sequence '" + sequence + "'");
        playing_ = false;
        return false;
    }
    sequence_ = sequence;
    loop_ = loop;
    playing_ = true;
    startedAt_ = Now();
    return true;
}

void TAnimatedSprite::Stop() {
    if (!playing_) return;
    // The frame must be read while playing_ is still true; afterwards GetFrame would return the
    // old stoppedFrame_.
    stoppedFrame_ = GetFrame();
    playing_ = false;
}

bool TAnimatedSprite::IsPlaying() const {
    if (!playing_) return false;
    if (loop_) return true;
    TAnimatedTextureRef animation = GetAnimatedTexture();
    // A sequence that has run out leaves playing_ set, so GetFrame keeps computing and FrameAt
    // holds its last frame.
    return animation && !animation->IsFinishedAt(sequence_, Now() - startedAt_);
}

int TAnimatedSprite::GetFrame() const {
    TAnimatedTextureRef animation = GetAnimatedTexture();
    if (!animation) return 0;
    // The texture may have been replaced by a shorter one since Stop: stopped at frame 7, a
    // texture of 4 frames shows frame 3.
    if (!playing_) return std::min(stoppedFrame_, animation->GetFrameCount() - 1);
    return animation->FrameAt(sequence_, Now() - startedAt_, loop_);
}

std::optional<uint32_t> TAnimatedSprite::MsUntilNextPicture() const {
    TAnimatedTextureRef animation = GetAnimatedTexture();
    if (!animation) return TSprite::MsUntilNextPicture();
    // A stopped or finished sequence, or one on a paused clock, shows the same picture until told otherwise.
    if (!IsPlaying() || (clock_ && clock_->IsPaused())) return std::nullopt;
    return animation->MsUntilNextFrame(Now() - startedAt_);
}

TTextureRef TAnimatedSprite::CurrentPicture() const {
    TAnimatedTextureRef animation = GetAnimatedTexture();
    if (!animation) return GetTexture();
    return animation->GetFrame(GetFrame());
}

}  // namespace PG50
