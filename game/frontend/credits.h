// TCredits: the credits screen. It reads the credits text file its layout names into a left column, a
// right column and a full-width column, and scrolls them upwards in an endless loop whose position
// depends only on the time since the screen was first drawn.
//
// The file: one entry per line. A line with a '|' puts the text before it in the left column and the rest
// in the right one; any other line spans the full width. Text in [brackets] is a header, drawn in the
// header colour.
#pragma once

#include <cstdint>
#include <memory>

#include "base/pgmath.h"
#include "base/str.h"
#include "text/textgraphic.h"
#include "ui/window.h"

namespace veltrana {

class TCredits : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    // Lines are read into a buffer of this size.
    static constexpr int kLineBufferSize = 1024;
    static constexpr int kDefaultFontSize = 16;

    TCredits();
    ~TCredits() override;

    const char* GetTypeName() const override { return "TCredits"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TCredits::Create) || PG50::TWindow::IsKindOf(id);
    }

    // Style keys: font, fontsize, columngap, time (ms of one loop), intropause (ms before scrolling),
    // columnwidth, fontcolor, headercolor, file.
    void Init(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // One entry of the file as marked-up text: trimmed, brackets turned into the header colour, a line break
    // at the end.
    static PG50::str creditsLine(const PG50::str& text, const PG50::str& headerColorHex);
    // "rrggbbaa" in lower-case hex, each channel times 255, truncated.
    static PG50::str colorHex(const PG50::TColor& color);

    // The scroll position (in pixels from the top of the text) `elapsedMs` after the first drawing.
    float scrollPosition(uint32_t elapsedMs) const;

    const PG50::TTextGraphic* getLeftColumn() const { return leftColumn.get(); }
    const PG50::TTextGraphic* getRightColumn() const { return rightColumn.get(); }
    const PG50::TTextGraphic* getCentreColumn() const { return centreColumn.get(); }
    int getHalfHeight() const { return halfHeight; }

private:
    std::unique_ptr<PG50::TTextGraphic> leftColumn, rightColumn, centreColumn;
    uint32_t startTime = 0;
    int halfHeight = 0;
    PG50::str fontName;
    uint32_t fontSize = kDefaultFontSize;
    uint32_t columnGap = 0;
    uint32_t period = 0;
    uint32_t introPause = 0;
    uint32_t columnWidth = 0;
    PG50::TColor fontColor;
    PG50::str headerColorHex;
    PG50::str fileName;
};

}  // namespace veltrana
