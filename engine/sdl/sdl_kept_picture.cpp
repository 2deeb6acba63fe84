// The SDL backend's kept picture: a frame's draws are recorded, compared with the last frame's, and only the
// rectangles where they differ are drawn again into a texture of the window's size that keeps the picture;
// the texture is then copied to the window. Where the driver keeps the window's back buffer between presents
// (a software one, which copies it to the window), the back buffer itself keeps the picture: the rectangles
// are drawn straight into it and nothing is copied. Drawing one rectangle means clearing it and drawing every
// recorded call that reaches into it, in order, clipped to it: the same pixels as drawing the frame whole.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "base/display.h"
#include "base/platform.h"
#include "sdl_backend.h"

namespace PG50 {

namespace {

// More rectangles cost more passes over the recorded calls; fewer draw more pixels that did not change.
constexpr size_t kMaxRegions = 12;
// A call's rectangle is widened by this much (logical pixels) so that the scissor's rounding to output
// pixels, and linear filtering at a picture's edge, never leave a changed pixel outside its rectangle.
constexpr int kBoundsMargin = 1;
// Calls are drawn again when they reach within this distance of a rectangle: a scissor that rounds outward
// by part of a pixel finds them drawn there too.
constexpr int kSelectionMargin = 2;
// Whole pictures presented to find out whether the driver keeps the window's back buffer.
constexpr int kDirectProbes = 3;

const TRect kScreen(0, 0, kDisplayWidth, kDisplayHeight);

uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t KeyOf(bool fill, BackendTextureId texture, BlendMode blend, const TQuad* quad, const TRect* rect,
               const uint8_t rgba[4], bool clipped, const TRect& clip) {
    uint64_t h = 0xcbf29ce484222325ull;
    const uint8_t head[2] = {static_cast<uint8_t>(fill), static_cast<uint8_t>(blend)};
    h = Mix(h, head, sizeof head);
    h = Mix(h, &texture, sizeof texture);
    if (quad) h = Mix(h, quad, sizeof *quad);
    if (rect) h = Mix(h, rect, sizeof *rect);
    h = Mix(h, rgba, 4);
    if (clipped) h = Mix(h, &clip, sizeof clip);
    return h;
}

bool Environment(const char* name, bool fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    return std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

str KeptError(const char* what) { return str::getFormatted("!E! SDL: %s: %s", what, SDL_GetError()); }

TRect Widened(const TRect& r, int by) { return TRect(r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by); }

}  // namespace

void TSdlBackend::ReadKeepSettings() {
    TPlatform* platform = TPlatform::GetInstance();
    const str configured = platform ? platform->GetConfig(TPlatform::kKeepPicture, "1") : str("1");
    keep_ = Environment("PG50_KEEP_PICTURE", configured != "0" && configured != "false");
    if (keep_ && !SDL_RenderTargetSupported(renderer_)) {
        pfWriteDbg("SDL: the renderer cannot draw into textures; every picture is drawn whole");
        keep_ = false;
    }
    checkKept_ = keep_ && Environment("PG50_CHECK_KEPT_PICTURE", false);
    // Copying the kept texture to the window costs a software rasterizer a whole picture's pixels each
    // frame. Such a driver copies its back buffer to the window on present and keeps it, so the picture can
    // be kept there instead; a driver that flips would hand back another buffer, so it keeps the texture.
    direct_ = keep_ && Environment("PG50_DRAW_IN_WINDOW", true) && SoftwareGl();
    directProven_ = false;
    directProbes_ = 0;
}

bool TSdlBackend::SoftwareGl() const {
    // On X11 a software driver's present copies its one back buffer to the window; elsewhere (a Wayland
    // compositor's shared buffers) it may take turns between buffers, whose pixels a probe can mistake.
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, software)) {
            pfWriteDbg(str::getFormatted("SDL: OpenGL by %s, on the processor", name));
            return true;
        }
    return false;
}

void TSdlBackend::StopDrawingInWindow(const char* why) {
    pfWriteDbg(str::getFormatted("SDL: %s; the picture is kept in a texture", why));
    direct_ = false;
    keptValid_ = false;
    pictureLost_ = true;
}

// ---- recording ----

void TSdlBackend::Remember(const Command& command, const TRect& bounds) {
    TRect visible = IntersectRect(bounds, kScreen);
    if (command.clipped) visible = IntersectRect(visible, command.clip);
    commands_.push_back(command);
    items_.push_back(TDrawItem{KeyOf(command.fill, command.texture, command.blend, command.fill ? nullptr : &command.quad,
                                     command.fill ? &command.rect : nullptr, command.rgba, command.clipped, command.clip),
                               visible});
}

void TSdlBackend::RecordQuad(BackendTextureId texture, const TQuad& quad, const uint8_t rgba[4], BlendMode blend) {
    Command command;
    command.texture = texture;
    command.blend = blend;
    command.quad = quad;
    std::memcpy(command.rgba, rgba, 4);
    command.clipped = recordClipped_;
    command.clip = recordClip_;
    const TQuad::Box box = quad.Bounds();
    // Far off the display a quad touches nothing (and its corners might not fit an int); a corner that is
    // not a number at all gives a box over the whole display.
    const bool sane = std::isfinite(box.minX + box.maxX + box.minY + box.maxY);
    const float minX = sane ? std::clamp(box.minX, -1.0f, kDisplayWidth + 1.0f) : -1.0f;
    const float maxX = sane ? std::clamp(box.maxX, -1.0f, kDisplayWidth + 1.0f) : kDisplayWidth + 1.0f;
    const float minY = sane ? std::clamp(box.minY, -1.0f, kDisplayHeight + 1.0f) : -1.0f;
    const float maxY = sane ? std::clamp(box.maxY, -1.0f, kDisplayHeight + 1.0f) : kDisplayHeight + 1.0f;
    const TRect bounds(static_cast<int>(std::floor(minX)) - kBoundsMargin, static_cast<int>(std::floor(minY)) - kBoundsMargin,
                       static_cast<int>(std::ceil(maxX)) + kBoundsMargin, static_cast<int>(std::ceil(maxY)) + kBoundsMargin);
    Remember(command, bounds);
}

void TSdlBackend::RecordFill(const TRect& rect, const uint8_t rgba[4]) {
    Command command;
    command.fill = true;
    command.rect = rect;
    std::memcpy(command.rgba, rgba, 4);
    command.clipped = recordClipped_;
    command.clip = recordClip_;
    Remember(command, Widened(rect, kBoundsMargin));
}

void TSdlBackend::RecordClip(const TRect* rect) {
    recordClipped_ = rect != nullptr;
    // An empty clip hides what follows: kept as an empty rectangle.
    recordClip_ = rect ? IntersectRect(*rect, *rect) : TRect();
}

// ---- the kept texture ----

void TSdlBackend::DropKeptTarget() {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    keptWidth_ = keptHeight_ = 0;
    keptValid_ = false;
}

bool TSdlBackend::EnsureKeptTarget() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (kept_ && w == keptWidth_ && h == keptHeight_) return true;
    // A window of another size (made smaller, switched to full screen) gets a new picture, drawn whole.
    DropKeptTarget();
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!kept_) {
        pfWriteDbg(KeptError("the picture cannot be kept between frames; every picture is drawn whole"));
        return false;
    }
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
    keptWidth_ = w;
    keptHeight_ = h;
    return true;
}

void TSdlBackend::ComposeKept() {
    if (direct_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // A window of another size has a new back buffer, its pixels undefined: drawn whole.
        if (w != keptWidth_ || h != keptHeight_) keptValid_ = false;
        keptWidth_ = w;
        keptHeight_ = h;
        // Until the first present has shown that the driver keeps the back buffer, every picture is whole.
        if (!directProven_) keptValid_ = false;
    } else if (!EnsureKeptTarget()) {
        // No texture to keep the picture in: this frame and every later one is drawn whole, as it comes.
        keep_ = false;
        checkKept_ = false;
        ReplayWhole();
        return;
    }
    // How the window maps the logical display to its pixels, taken before the texture is drawn to; a window
    // resized since the last frame, whose event has not come yet, is scaled anew here first.
    UpdateScaling();
    float sx = 1, sy = 1;
    const SDL_Rect viewport = WindowMapping(sx, sy);
    // Another mapping (the letterbox switched at the same size) puts every pixel elsewhere.
    const int mapping[4] = {viewport.x, viewport.y, viewport.w, viewport.h};
    if (keptValid_ && (!std::equal(mapping, mapping + 4, keptViewport_) || sx != keptScaleX_ || sy != keptScaleY_))
        keptValid_ = false;
    std::copy(mapping, mapping + 4, keptViewport_);
    if (!direct_ && SDL_SetRenderTarget(renderer_, kept_) != 0) {
        pfWriteDbg(KeptError("SDL_SetRenderTarget"));
        DropKeptTarget();
        keep_ = false;
        checkKept_ = false;
        ReplayWhole();
        return;
    }
    // The texture is drawn in its own pixels, with the window's viewport, and the quads are scaled here
    // as SDL scales them for the window: the same numbers reach the rasterizer, and the scissor of each
    // rectangle can be set to the exact pixels the window's scissor would cover.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::vector<TRect> regions;
    if (!keptValid_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);   // the letterbox bars too
        regions.push_back(kScreen);
    } else {
        regions = ChangedRects(shownItems_, items_, kScreen, kMaxRegions);
    }
    SDL_RenderSetViewport(renderer_, &viewport);
    keptScaleX_ = sx;
    keptScaleY_ = sy;
    drawingKept_ = true;
    int64_t area = 0;
    for (const TRect& region : regions) {
        ReplayRegion(region, viewport);
        area += RectArea(region);
    }
    Flush();
    drawingKept_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!direct_) SDL_SetRenderTarget(renderer_, nullptr);
    UpdateScaling();
    shownItems_ = items_;
    keptValid_ = true;
    lastRedrawnShare_ = static_cast<double>(area) / static_cast<double>(RectArea(kScreen));
}

SDL_Rect TSdlBackend::WindowMapping(float& sx, float& sy) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The numbers UpdateScaling gives SDL, worked out the same way.
    if (!letterbox_) {
        sx = static_cast<float>(w) / kDisplayWidth;
        sy = static_cast<float>(h) / kDisplayHeight;
        return SDL_Rect{0, 0, w, h};
    }
    // SDL's letterbox: the display scaled to fit, centred, the bars split evenly (rounded down).
    const float wantAspect = static_cast<float>(kDisplayWidth) / kDisplayHeight;
    const float realAspect = static_cast<float>(w) / static_cast<float>(h);
    if (std::fabs(wantAspect - realAspect) < 0.0001f) {
        sx = sy = static_cast<float>(w) / kDisplayWidth;
        return SDL_Rect{0, 0, w, h};
    }
    if (wantAspect > realAspect) {
        sx = sy = static_cast<float>(w) / kDisplayWidth;
        const int vh = static_cast<int>(std::ceil(kDisplayHeight * sy));
        return SDL_Rect{0, (h - vh) / 2, w, vh};
    }
    sx = sy = static_cast<float>(h) / kDisplayHeight;
    const int vw = static_cast<int>(std::ceil(kDisplayWidth * sx));
    return SDL_Rect{(w - vw) / 2, 0, vw, h};
}

TRect TSdlBackend::WindowScissor(const TRect& clip) const {
    // SDL turns a clip of the logical display into whole pixels by scaling its corner and its size and
    // truncating each: the far edge depends on where the clip starts, and the window's picture has it so.
    const int x = static_cast<int>(static_cast<double>(clip.x1) * keptScaleX_);
    const int y = static_cast<int>(static_cast<double>(clip.y1) * keptScaleY_);
    const int w = static_cast<int>(static_cast<double>(clip.GetWidth()) * keptScaleX_);
    const int h = static_cast<int>(static_cast<double>(clip.GetHeight()) * keptScaleY_);
    return TRect(x, y, x + w, y + h);
}

void TSdlBackend::ReplayRegion(const TRect& region, const SDL_Rect& viewport) {
    // The rectangle in the texture's pixels (inside the viewport), rounded outward: its edges lie where
    // nothing changed, so either rounding is right there.
    const TRect pixels(static_cast<int>(std::floor(region.x1 * keptScaleX_)), static_cast<int>(std::floor(region.y1 * keptScaleY_)),
                       static_cast<int>(std::ceil(region.x2 * keptScaleX_)), static_cast<int>(std::ceil(region.y2 * keptScaleY_)));
    const TRect area = IntersectRect(pixels, TRect(0, 0, viewport.w, viewport.h));
    if (IsEmptyRect(area)) return;
    const SDL_Rect r{area.x1, area.y1, area.GetWidth(), area.GetHeight()};
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
    const TRect reach = Widened(region, kSelectionMargin);
    TRect current = area;
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (IsEmptyRect(IntersectRect(items_[i].bounds, reach))) continue;
        const Command& command = commands_[i];
        const TRect clip = command.clipped ? IntersectRect(WindowScissor(command.clip), area) : area;
        if (IsEmptyRect(clip)) continue;
        if (!(clip == current)) {
            Flush();
            const SDL_Rect c{clip.x1, clip.y1, clip.GetWidth(), clip.GetHeight()};
            SDL_RenderSetClipRect(renderer_, &c);
            current = clip;
        }
        if (command.fill) EmitFill(command.rect, command.rgba);
        else EmitQuad(command.texture, command.quad, command.rgba, command.blend);
    }
    Flush();
}

void TSdlBackend::ReplayWhole() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    bool clipped = false;
    TRect clip;
    for (const Command& command : commands_) {
        if (command.clipped != clipped || (clipped && !(command.clip == clip))) {
            EmitClip(command.clipped ? &command.clip : nullptr);
            clipped = command.clipped;
            clip = command.clip;
        }
        if (command.fill) EmitFill(command.rect, command.rgba);
        else EmitQuad(command.texture, command.quad, command.rgba, command.blend);
    }
    Flush();
    EmitClip(nullptr);
}

void TSdlBackend::SetOutputPixels() {
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void TSdlBackend::ShowKept() {
    if (direct_ || !kept_ || !keptValid_) return;   // drawn in the window, the picture is already there
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != keptWidth_ || h != keptHeight_) {
        // The window changed its size since the picture was drawn: the next frame draws it whole, at the new size.
        keptValid_ = false;
        pictureLost_ = true;
        return;
    }
    SetOutputPixels();
    SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    UpdateScaling();
}

void TSdlBackend::CheckKept() {
    std::vector<uint8_t> whole, kept;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    bool readWhole = false, readKept = false;
    if (direct_) {
        // The kept picture is the window's: read, then drawn over whole, read again, and put back, so that
        // the next frames build on the kept pixels and not on the whole ones.
        readKept = ReadOutputPixels(kept, w2, h2);
        ReplayWhole();
        readWhole = ReadOutputPixels(whole, w1, h1);
        if (readKept) PutOutputPixels(kept, w2, h2);
    } else {
        // The frame drawn whole straight onto the window, as without the kept picture...
        ReplayWhole();
        readWhole = ReadOutputPixels(whole, w1, h1);
        // ... and the kept picture shown over it.
        ShowKept();
        readKept = ReadOutputPixels(kept, w2, h2);
    }
    // A window that changed its size meanwhile has no kept picture to compare yet.
    if (!readWhole || !readKept || w1 != w2 || h1 != h2 || !keptValid_) return;
    uint64_t differing = 0;
    int worst = 0;
    TRect where;   // output pixels
    for (size_t i = 0; i < whole.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(whole[i + c]) - int(kept[i + c])));
        worst = std::max(worst, most);
        if (most <= kBlendRounding) continue;
        ++differing;
        const int x = static_cast<int>((i / 4) % static_cast<size_t>(w1)), y = static_cast<int>((i / 4) / static_cast<size_t>(w1));
        where = UnionRect(where, TRect(x, y, x + 1, y + 1));
    }
    ++keptCheck_.frames;
    keptCheck_.worstPixels = std::max(keptCheck_.worstPixels, differing);
    keptCheck_.worstDifference = std::max(keptCheck_.worstDifference, worst);
    if (differing > 0)
        pfWriteDbg(str::getFormatted("!W! SDL: the kept picture differs from the whole one in %llu pixels (by up to %d) "
                                     "within %d,%d - %d,%d of the window",
                                     static_cast<unsigned long long>(differing), worst, where.x1, where.y1, where.x2, where.y2));
}

void TSdlBackend::PutOutputPixels(const std::vector<uint8_t>& rgba, int width, int height) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!copy) {
        pfWriteDbg(KeptError("the checked picture cannot be put back"));
        keptValid_ = false;
        return;
    }
    SDL_UpdateTexture(copy, nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    SetOutputPixels();
    SDL_RenderCopy(renderer_, copy, nullptr, nullptr);
    SDL_RenderFlush(renderer_);
    SDL_DestroyTexture(copy);
    UpdateScaling();
}

void TSdlBackend::PresentPicture() {
    // The first pictures drawn into the window are read before and after their present: a driver that keeps
    // the back buffer gives the same pixels back; one that flips gives another buffer's (or none).
    const bool probe = direct_ && !directProven_ && keptValid_;
    std::vector<uint8_t> before, after;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const bool readBefore = probe && ReadOutputPixels(before, w1, h1);
    SDL_RenderPresent(renderer_);
    if (!probe) return;
    if (readBefore && ReadOutputPixels(after, w2, h2) && w1 == w2 && h1 == h2 && before == after) {
        directProven_ = true;
        pfWriteDbg("SDL: the driver keeps the window's picture between presents; only what changes is drawn into it");
        return;
    }
    // The window's first present may still be given a new buffer; a few whole pictures are tried.
    if (++directProbes_ < kDirectProbes) {
        keptValid_ = false;
        return;
    }
    StopDrawingInWindow("the driver does not keep the window's picture between presents");
}

}  // namespace PG50
