// Text layout: markup runs broken into lines inside a box, rendered line by line and kept as textures.
#include "textgraphic.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/file.h"
#include "base/platform.h"
#include "gfx/pixelscale.h"
#include "gfx/renderer.h"

namespace PG50 {

namespace {

// Rendered lines this far outside the visible ones are let go, so a long scrolling text keeps only a
// screenful or so of textures.
constexpr int kKeepRenderedLines = 8;

struct Part {
    std::string text;
    TTextStyle style;
    int width = 0;
};

// What the line breaker works on: words (which may change style inside), single blank runs and breaks.
struct Item {
    enum Kind { kWord, kBlank, kBreak } kind = kWord;
    std::vector<Part> parts;
    int breakSize = 0;   // kBreak: the size an empty line takes
};

bool IsBlank(char c) { return c == ' '; }

// The size the pieces are rasterized at, times 100: the draw's scale times the display's pixels per layout pixel.
int RasterScaleKey(float scale, float pixels) { return std::max(1, static_cast<int>(std::lround(scale * pixels * 100))); }

std::vector<Item> SplitItems(const std::vector<TTextRun>& runs) {
    std::vector<Item> items;
    bool inWord = false;
    for (const TTextRun& run : runs) {
        if (run.lineBreak) {
            Item item;
            item.kind = Item::kBreak;
            item.breakSize = run.style.size;
            items.push_back(std::move(item));
            inWord = false;
            continue;
        }
        const std::string& t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            bool blank = IsBlank(t[i]);
            size_t j = i;
            while (j < t.size() && IsBlank(t[j]) == blank) ++j;
            Part part{t.substr(i, j - i), run.style, 0};
            if (blank) {
                Item item;
                item.kind = Item::kBlank;
                item.parts.push_back(std::move(part));
                items.push_back(std::move(item));
                inWord = false;
            } else if (inWord) {
                items.back().parts.push_back(std::move(part));   // a word that changes style goes on
            } else {
                Item item;
                item.parts.push_back(std::move(part));
                items.push_back(std::move(item));
                inWord = true;
            }
            i = j;
        }
    }
    return items;
}

// Byte offsets of the code point boundaries of `text` (0 and size included).
std::vector<size_t> Boundaries(const std::string& text) {
    std::vector<size_t> out{0};
    size_t pos = 0;
    while (pos < text.size()) {
        pf_utf8::next(text, pos);
        out.push_back(pos);
    }
    return out;
}

class LineBreaker {
public:
    LineBreaker(TFont& font, int wrapWidth, std::vector<TTextGraphic::Line>& lines)
        : font_(font), wrap_(wrapWidth), lines_(lines) {}

    int Measure(const std::string& text, const TTextStyle& style) {
        int w = 0, h = 0;
        font_.Measure(text, style.size, style.bold, w, h);
        return w;
    }

    void Run(std::vector<Item>& items) {
        for (Item& item : items) {
            for (Part& part : item.parts) part.width = Measure(part.text, part.style);
            switch (item.kind) {
                case Item::kBreak:
                    EndLine(item.breakSize);
                    paragraphStart_ = true;
                    break;
                case Item::kBlank:
                    // Blanks at the start of a paragraph are the writer's indentation; after a wrap they go.
                    if (line_.pieces.empty() && pending_.empty() && !paragraphStart_) break;
                    pending_.push_back(item.parts.front());
                    break;
                case Item::kWord:
                    PlaceWord(item.parts);
                    break;
            }
        }
        if (!line_.pieces.empty() || !pending_.empty()) EndLine(0);
    }

    int Height() const { return y_; }
    bool BrokeWord() const { return brokeWord_; }

private:
    int PendingWidth() const {
        int w = 0;
        for (const Part& p : pending_) w += p.width;
        return w;
    }

    void Append(const Part& part) {
        TTextGraphic::Piece piece;
        piece.text = part.text;
        piece.style = part.style;
        piece.x = x_;
        piece.width = part.width;
        if (!line_.pieces.empty() && line_.pieces.back().style == part.style) {
            // A run of one style is drawn as one string: it is measured whole (kerning between its words and
            // the blanks), so the line is as wide as it will be drawn.
            TTextGraphic::Piece& last = line_.pieces.back();
            last.text += part.text;
            last.width = Measure(last.text, last.style);
            x_ = last.x + last.width;
        } else {
            line_.pieces.push_back(std::move(piece));
            x_ += part.width;
        }
    }

    // How wide the line would be with `more` appended, each run of one style measured whole as Append does.
    int WidthWith(const std::vector<Part>& pending, const std::vector<Part>& word) {
        int x = x_;
        std::string run;
        TTextStyle style;
        bool open = false;
        if (!line_.pieces.empty()) {
            const TTextGraphic::Piece& last = line_.pieces.back();
            run = last.text;
            style = last.style;
            x = last.x;
            open = true;
        }
        auto add = [&](const Part& p) {
            if (open && p.style == style) {
                run += p.text;
                return;
            }
            if (open) x += Measure(run, style);
            run = p.text;
            style = p.style;
            open = true;
        };
        for (const Part& p : pending) add(p);
        for (const Part& p : word) add(p);
        if (open) x += Measure(run, style);
        return x;
    }

    void PlaceWord(const std::vector<Part>& parts) {
        const bool lineUsed = !line_.pieces.empty();
        if (lineUsed && WidthWith(pending_, parts) > wrap_) {
            pending_.clear();
            Wrap();
        }
        for (const Part& p : pending_) Append(p);
        pending_.clear();
        if (WidthWith({}, parts) <= wrap_) {
            for (const Part& p : parts) Append(p);
            lineWidth_ = x_;
            return;
        }
        // Wider than the box on its own: break it between characters.
        for (const Part& p : parts) PlaceBroken(p);
        lineWidth_ = x_;
    }

    void PlaceBroken(const Part& part) {
        std::string rest = part.text;
        while (!rest.empty()) {
            int w = Measure(rest, part.style);
            if (x_ + w <= wrap_) {
                Append(Part{rest, part.style, w});
                return;
            }
            std::vector<size_t> cuts = Boundaries(rest);
            // The longest prefix that fits, found by halving.
            size_t lo = 0, hi = cuts.size() - 1;
            while (lo < hi) {
                size_t mid = (lo + hi + 1) / 2;
                if (x_ + Measure(rest.substr(0, cuts[mid]), part.style) <= wrap_) lo = mid;
                else hi = mid - 1;
            }
            if (lo == 0) {
                if (!line_.pieces.empty()) {
                    Wrap();
                    continue;
                }
                lo = 1;   // not even one character fits an empty line: it goes there anyway
            }
            brokeWord_ = true;
            std::string head = rest.substr(0, cuts[lo]);
            Append(Part{head, part.style, Measure(head, part.style)});
            lineWidth_ = x_;
            rest.erase(0, cuts[lo]);
            if (!rest.empty()) Wrap();
        }
    }

    void Wrap() {
        EndLine(0);
        paragraphStart_ = false;
    }

    void EndLine(int emptySize) {
        pending_.clear();
        int height = 0;
        for (const auto& piece : line_.pieces) height = std::max(height, piece.style.size);
        line_.height = height > 0 ? height : emptySize;
        line_.y = y_;
        line_.width = lineWidth_;
        y_ += line_.height;
        lines_.push_back(std::move(line_));
        line_ = TTextGraphic::Line();
        x_ = 0;
        lineWidth_ = 0;
    }

    TFont& font_;
    int wrap_;
    std::vector<TTextGraphic::Line>& lines_;
    TTextGraphic::Line line_;
    std::vector<Part> pending_;
    int x_ = 0;
    int lineWidth_ = 0;
    int y_ = 0;
    bool paragraphStart_ = true;
    bool brokeWord_ = false;
};

}  // namespace

TTextGraphic::TTextGraphic(const str& text, int width, int height, uint32_t flags, const str& fontName, int fontSize,
                           const TColor& color)
    : text_(text), width_(std::max(0, width)), height_(std::max(0, height)), flags_(flags), color_(color) {
    SetFont(fontName, fontSize);
}

TTextGraphic::~TTextGraphic() = default;

void TTextGraphic::Invalidate() {
    laidOut_ = false;
    lines_.clear();
    rendered_.clear();
    textHeight_ = 0;
}

void TTextGraphic::SetText(const str& text) {
    if (text == text_) return;
    text_ = text;
    Invalidate();
}

void TTextGraphic::SetFlags(uint32_t flags) {
    if (flags == flags_) return;
    flags_ = flags;
    Invalidate();
}

void TTextGraphic::SetFont(const str& fontName, int fontSize) {
    fontName_ = fontName;
    font_ = fontName.empty() ? TFont::GetDefault() : TFont::Get(fontName);
    fontSize_ = fontSize > 0 ? fontSize : font_->GetDefaultSize();
    fontSize_ = std::clamp(fontSize_, TFont::kMinSize, TFont::kMaxSize);
    Invalidate();
}

void TTextGraphic::SetBox(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    // A text that shrinks to fit reads its height too.
    const bool relayout = width != width_ || (shrinkFloor_ > 0 && height != height_);
    width_ = width;
    height_ = height;
    if (relayout) Invalidate();
}

void TTextGraphic::SetStartLine(float line) {
    startLine_ = (std::isfinite(line) && line > 0) ? line : 0;
}

void TTextGraphic::SetShrinkFloor(int minSize) {
    minSize = std::max(0, minSize);
    if (minSize == shrinkFloor_) return;
    shrinkFloor_ = minSize;
    Invalidate();
}

int TTextGraphic::DefaultShrinkFloor(int fontSize) { return std::max(kMinReadableSize, (fontSize * 4 + 4) / 5); }

int TTextGraphic::GetFittedSize() const {
    Layout();
    return fittedSize_;
}

bool TTextGraphic::FitsBox() const {
    Layout();
    if (brokeWord_) return false;
    const int outline = font_->GetOutline();
    for (const Line& line : lines_) {
        for (const Piece& piece : line.pieces) {
            int w = 0, h = 0;
            font_->Measure(piece.text, piece.style.size, piece.style.bold, w, h);
            if (width_ > 0 && piece.x + std::max(w, piece.width) + outline > width_) return false;
            if (height_ > 0 && line.y + line.height - piece.style.size + h + outline > height_) return false;
        }
    }
    return true;
}

void TTextGraphic::Layout() const {
    if (laidOut_) return;
    // Without a display nothing can be measured yet; the layout is made again once there is one.
    const bool canMeasure = TPlatform::GetInstance() != nullptr && TPlatform::GetInstance()->GetBackend() != nullptr;
    TTextStyle base;
    base.size = fontSize_;
    const std::vector<TTextRun> written = pfParseMarkup(text_, base, (flags_ & kPlain) != 0);
    const int wrap = ((flags_ & kNoWrap) || width_ <= 0) ? INT_MAX / 2 : width_;
    const int floor = shrinkFloor_ > 0 ? std::min(shrinkFloor_, fontSize_) : fontSize_;
    for (int size = fontSize_;; --size) {
        lines_.clear();
        rendered_.clear();
        std::vector<TTextRun> runs = written;
        // The descriptor's scale applies to every size, the markup's included, so line pitches and the
        // baselines of smaller runs follow the sizes actually drawn; a shrunk text keeps their proportions.
        for (TTextRun& run : runs) {
            const int asked = size == fontSize_ ? run.style.size
                                                : std::max(1, static_cast<int>(std::lround(
                                                                  static_cast<double>(run.style.size) * size / fontSize_)));
            run.style.size = font_->ScaledSize(asked);
        }
        std::vector<Item> items = SplitItems(runs);
        LineBreaker breaker(*font_, wrap, lines_);
        breaker.Run(items);
        textHeight_ = breaker.Height();
        brokeWord_ = breaker.BrokeWord();
        fittedSize_ = size;
        laidOut_ = true;   // FitsBox reads this layout
        if (!canMeasure || size <= floor || FitsBox()) break;
    }
    laidOut_ = canMeasure;

    if (width_ > 0 && (flags_ & (kAlignCentre | kAlignRight))) {
        for (Line& line : lines_) {
            int room = width_ - line.width;
            int shift = (flags_ & kAlignCentre) ? room / 2 : room;
            if (shift <= 0) continue;   // a line as wide as the box stays at its left edge
            for (Piece& piece : line.pieces) piece.x += shift;
        }
    }
    rendered_.resize(lines_.size());
}

int TTextGraphic::VerticalOffset() const {
    if (!(flags_ & kVCentre) || height_ <= textHeight_) return 0;
    return (height_ - textHeight_) / 2;
}

const std::vector<TTextGraphic::Line>& TTextGraphic::GetLines() const {
    Layout();
    return lines_;
}

int TTextGraphic::GetLineCount() const {
    Layout();
    return static_cast<int>(lines_.size());
}

TRect TTextGraphic::GetTextBounds(float scale) const {
    Layout();
    if (lines_.empty()) return TRect();
    int left = INT_MAX, right = INT_MIN;
    for (const Line& line : lines_) {
        if (line.pieces.empty()) continue;
        left = std::min(left, line.pieces.front().x);
        right = std::max(right, line.pieces.front().x + line.width);
    }
    if (left == INT_MAX) left = right = 0;
    const int top = VerticalOffset();
    auto s = [scale](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * scale)); };
    return TRect(s(left), s(top), s(right), s(top + textHeight_));
}

void TTextGraphic::RenderLine(size_t index, int scaleKey, int drawScaleKey) const {
    std::vector<Rendered>& out = rendered_[index];
    if (!out.empty()) return;
    const float scale = static_cast<float>(scaleKey) / 100.0f;
    const float pixels = static_cast<float>(scaleKey) / static_cast<float>(drawScaleKey);   // raster per drawn pixel
    for (const Piece& piece : lines_[index].pieces) {
        Rendered r;
        const float wanted = static_cast<float>(piece.style.size) * scale;
        const int size = std::max(1, static_cast<int>(std::lround(wanted)));
        BackendTextureId id = font_->Render(piece.text, size, piece.style.bold, piece.style.underline, r.width, r.height);
        r.texture = TTexture::Adopt(id, r.width, r.height, "text");
        r.toDrawn = wanted / static_cast<float>(size) / pixels;
        const float laidOut = static_cast<float>(piece.width) * static_cast<float>(drawScaleKey) / 100.0f;
        if (r.width > 0 && static_cast<float>(r.width) * r.toDrawn > laidOut + 0.5f)
            r.toDrawn = laidOut / static_cast<float>(r.width);
        out.push_back(std::move(r));
    }
}

void TTextGraphic::SetFadeEdges(int top, int bottom) {
    fadeTop_ = std::max(0, top);
    fadeBottom_ = std::max(0, bottom);
}

float TTextGraphic::EdgeFade(float centre, float visible, float scale) const {
    float fade = 1;
    if (fadeTop_ > 0) fade = std::min(fade, centre / (static_cast<float>(fadeTop_) * scale));
    if (fadeBottom_ > 0 && visible > 0)
        fade = std::min(fade, (visible - centre) / (static_cast<float>(fadeBottom_) * scale));
    return std::clamp(fade, 0.0f, 1.0f);
}

void TTextGraphic::Draw(TVec2 position, uint32_t height, float scale, float alpha, const TTextureRef& background) {
    if (!(scale > 0) || !std::isfinite(scale) || !(alpha > 0)) return;
    alpha = std::min(alpha, 1.0f);
    Layout();

    const float visible = static_cast<float>(height > 0 ? height : static_cast<uint32_t>(height_)) * scale;
    const float boxWidth = static_cast<float>(width_) * scale;
    // A box without a width or height does not clip in that direction.
    const bool clipX = width_ > 0;
    const bool clipY = visible > 0;
    constexpr int kFar = INT_MAX / 4;
    TRect clip(clipX ? static_cast<int>(std::floor(position.x)) : -kFar, static_cast<int>(std::floor(position.y)),
               clipX ? static_cast<int>(std::ceil(position.x + boxWidth)) : kFar,
               clipY ? static_cast<int>(std::ceil(position.y + visible)) : kFar);
    TRenderer::PushClip(clip);

    if (background) {
        // Without a clip in some direction the picture covers the text itself there.
        const TRect bounds = GetTextBounds(scale);
        TRect area = clip;
        if (!clipX) {
            area.x1 = static_cast<int>(position.x) + bounds.x1;
            area.x2 = static_cast<int>(position.x) + bounds.x2;
        }
        if (!clipY) area.y2 = static_cast<int>(position.y) + bounds.y2;
        TRenderer::DrawImageRect(background->GetId(), area, TColor(1, 1, 1, alpha * color_.a));
    }

    // The rasterized size follows the scale and the display's pixels, so that scaled text stays sharp and a
    // screen that shows a layout pixel as several draws its letters with all of them. Layout, wrapping and the
    // places below stay in layout pixels; each piece is drawn at its raster size shrunk back by the display's.
    const float pixels = pfPixelScale();
    const int scaleKey = RasterScaleKey(scale, pixels);
    const int drawScaleKey = RasterScaleKey(scale, 1);
    if (scaleKey != renderedScaleKey_ || drawScaleKey != renderedDrawScaleKey_) {
        for (auto& line : rendered_) line.clear();
        renderedScaleKey_ = scaleKey;
        renderedDrawScaleKey_ = drawScaleKey;
    }

    // Where the start line puts the text: whole lines skipped, plus the fraction of the next one.
    float scroll = 0;
    size_t firstLine = 0;
    if (startLine_ > 0 && !lines_.empty()) {
        size_t whole = static_cast<size_t>(std::min(startLine_, static_cast<float>(lines_.size())));
        firstLine = whole;
        if (whole >= lines_.size()) {
            scroll = static_cast<float>(textHeight_);
        } else {
            scroll = static_cast<float>(lines_[whole].y) +
                     (startLine_ - static_cast<float>(whole)) * static_cast<float>(lines_[whole].height);
        }
    }
    const float top0 = static_cast<float>(VerticalOffset()) - scroll;
    const int outline = font_->GetOutline();

    size_t firstDrawn = SIZE_MAX, lastDrawn = 0;
    for (size_t i = firstLine; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const float top = (top0 + static_cast<float>(line.y)) * scale;
        // Glyphs reach a little below their line pitch (descenders), so a line is kept until it is well out.
        const float bottom = top + static_cast<float>(line.height) * 1.5f * scale;
        if (bottom < 0) continue;
        if (clipY && top >= visible) break;
        firstDrawn = std::min(firstDrawn, i);
        lastDrawn = i;
        const float fade = EdgeFade(top + static_cast<float>(line.height) * 0.5f * scale, visible, scale);
        if (fade <= 0) continue;
        RenderLine(i, scaleKey, drawScaleKey);
        const std::vector<Rendered>& rendered = rendered_[i];
        for (size_t p = 0; p < line.pieces.size() && p < rendered.size(); ++p) {
            const Piece& piece = line.pieces[p];
            const Rendered& r = rendered[p];
            if (!r.texture) continue;
            TColor colour = piece.style.hasColor ? piece.style.color : color_;
            colour.a *= alpha * fade * (piece.style.hasColor ? color_.a : 1.0f);
            if (colour.a <= 0) continue;
            TVec2 at(position.x + static_cast<float>(piece.x) * scale,
                     position.y + top + static_cast<float>(line.height - piece.style.size) * scale);
            // On whole drawable pixels, where the raster's pixels fall one to one.
            at = TVec2(std::round(at.x * pixels) / pixels, std::round(at.y * pixels) / pixels);
            if (outline > 0) {
                const float d = static_cast<float>(outline) * scale;
                const TColor shade(0, 0, 0, colour.a);
                static constexpr int kDirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                    {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
                for (const auto& dir : kDirs) {
                    TRenderer::DrawImage(r.texture->GetId(), r.width, r.height,
                                         at + TVec2(static_cast<float>(dir[0]) * d, static_cast<float>(dir[1]) * d),
                                         shade, r.toDrawn);
                }
            }
            TRenderer::DrawImage(r.texture->GetId(), r.width, r.height, at, colour, r.toDrawn);
        }
    }
    TRenderer::PopClip();

    // Let go of rendered lines far from the visible ones (a scrolling text moves on and rarely comes back).
    if (firstDrawn != SIZE_MAX) {
        for (size_t i = 0; i < rendered_.size(); ++i) {
            if (i + kKeepRenderedLines < firstDrawn || i > lastDrawn + kKeepRenderedLines) rendered_[i].clear();
        }
    }
}

}  // namespace PG50
