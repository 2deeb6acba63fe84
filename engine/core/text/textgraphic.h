// TTextGraphic: a block of marked-up text laid out in a box and drawn through the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/pgmath.h"
#include "base/str.h"
#include "gfx/texture.h"
#include "font.h"
#include "markup.h"

namespace PG50 {

class TTextGraphic {
public:
    // Layout flags; they combine. Horizontal alignment is per line, inside the box width.
    enum Flags : uint32_t {
        kAlignLeft = 0,
        kAlignCentre = 1,     // each line centred in the box width
        kAlignRight = 2,      // each line against the right edge of the box
        kVCentre = 4,         // the whole block centred in the box height, when it fits
        kNoWrap = 8,          // lines run on past the box width and are cut there instead of wrapping
        kPlain = 16,          // no markup at all: text from a player is shown exactly as typed
    };

    // A text of `fontSize` pixels (0: the font's own size) in a box of width x height pixels. A width of 0
    // never wraps; the height places vertically centred text and is the default visible height of Draw.
    TTextGraphic(const str& text, int width, int height, uint32_t flags, const str& fontName, int fontSize,
                 const TColor& color);
    ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    // Marked-up text; a new text drops the rendered lines.
    void SetText(const str& text);
    const str& GetText() const { return text_; }

    // The colour of text that no <font color> has changed; its alpha also fades marked-up colours.
    void SetColor(const TColor& color) { color_ = color; }
    const TColor& GetColor() const { return color_; }

    void SetFlags(uint32_t flags);
    void AddFlags(uint32_t flags) { SetFlags(flags_ | flags); }
    void RemoveFlags(uint32_t flags) { SetFlags(flags_ & ~flags); }
    uint32_t GetFlags() const { return flags_; }

    void SetFont(const str& fontName, int fontSize);
    const TFontRef& GetFont() const { return font_; }
    int GetFontSize() const { return fontSize_; }

    // Shrinking to fit: a text that does not fit its box at its size (a line past the box width, a word broken
    // between letters, or lines below the box height) is laid out again a pixel smaller at a time, every
    // size of its markup in proportion, down to `minSize`; at the floor it stays as it is. 0 (the default)
    // keeps the size. Sizes are before the descriptor's scale.
    void SetShrinkFloor(int minSize);
    int GetShrinkFloor() const { return shrinkFloor_; }
    // The floor a layout gets for "shrink = true": four fifths of the size, never under kMinReadableSize.
    static constexpr int kMinReadableSize = 12;
    static int DefaultShrinkFloor(int fontSize);
    // The base size the text is laid out at: the font size, or smaller when it was shrunk to fit.
    int GetFittedSize() const;
    // Whether the laid-out text stays inside its box (see SetShrinkFloor), outline included.
    bool FitsBox() const;

    void SetBox(int width, int height);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Scrolling: the first line shown at the top of the visible area. A fractional part scrolls that far
    // into the line, so a steadily growing value scrolls smoothly. Negative values count as 0.
    void SetStartLine(float line);
    float GetStartLine() const { return startLine_; }

    // Soft edges for scrolling text: a line within `top` pixels of the visible area's top (or `bottom` pixels
    // of its bottom) fades out towards that edge instead of being cut hard. 0 (the default) keeps the edge
    // sharp. In pixels before scaling.
    void SetFadeEdges(int top, int bottom);

    // Draws the text with the box's top-left corner at `position` (in the renderer's current coordinates).
    // `height`: the visible height in pixels below `position`, before scaling (0: the box height); lines
    // outside it, and anything beyond the box width, are clipped. `scale` grows the whole block about
    // `position` (the glyphs are rasterized at the scaled size, so they stay sharp). `alpha` multiplies
    // every colour. `background`, when given, is stretched over the visible area under the text.
    void Draw(TVec2 position, uint32_t height = 0, float scale = 1, float alpha = 1,
              const TTextureRef& background = TTextureRef());

    // The laid-out text's extent in box coordinates at `scale`: left and right of the widest line, top of
    // the first line, bottom of the last line. Independent of the start line. Empty text gives an empty rect.
    TRect GetTextBounds(float scale = 1) const;
    int GetLineCount() const;

    // One styled piece of a laid-out line, in box coordinates at scale 1 (tests and hit tests read these).
    struct Piece {
        std::string text;
        TTextStyle style;
        int x = 0;          // left edge inside the box, alignment applied
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int y = 0;          // top of the line inside the box (before vertical centring)
        int height = 0;     // the line pitch: its largest font size
        int width = 0;      // without trailing blanks
    };
    const std::vector<Line>& GetLines() const;

    // The markup-safe form of a player's text (see pfEscapeMarkup).
    static str Escape(const str& text) { return pfEscapeMarkup(text); }

private:
    struct Rendered {
        TTextureRef texture;   // empty for blanks or when the face could not render
        int width = 0, height = 0;   // raster pixels
        // Raster pixels to the coordinates drawn in (at the scale it was rasterized for): the size asked over
        // the whole pixel size the face was rasterized at, and never wider than the piece was laid out, so the
        // letters stay inside the places the layout gave them at any size.
        float toDrawn = 1;
    };

    void Invalidate();
    void Layout() const;
    int VerticalOffset() const;
    // How much of a line whose middle is `centre` pixels below the visible top shows (1 away from the edges).
    float EdgeFade(float centre, float visible, float scale) const;
    // Rasterizes a line's pieces at the raster scale (x100) for drawing at the draw scale (x100).
    void RenderLine(size_t index, int scaleKey, int drawScaleKey) const;

    str text_;
    int width_ = 0, height_ = 0;
    uint32_t flags_ = 0;
    str fontName_;
    int fontSize_ = 16;
    TColor color_;
    TFontRef font_;
    float startLine_ = 0;
    int shrinkFloor_ = 0;
    int fadeTop_ = 0, fadeBottom_ = 0;

    // Layout and rendered pieces are caches: built on first use after a change.
    mutable bool laidOut_ = false;
    mutable std::vector<Line> lines_;
    mutable int textHeight_ = 0;
    mutable int fittedSize_ = 0;
    mutable bool brokeWord_ = false;                // a word wider than the box was broken between letters
    mutable int renderedScaleKey_ = 0;             // the raster scale (x100: draw scale times display pixels)
    mutable int renderedDrawScaleKey_ = 0;         // the draw scale (x100) they were made for
    mutable std::vector<std::vector<Rendered>> rendered_;   // per line, per piece; empty until drawn
};

}  // namespace PG50
