// TLetterGrid: an on-screen keyboard for players with a game controller: a grid of letters with a space, a
// delete and a done key, typed into the text field it names. The arrows move among its cells (an arrow that
// would leave the grid moves the focus on, as for any widget), Enter (the pad's A) types the chosen cell and
// done hands Enter on to the dialog. A letter is a capital as the grid's first, at the start of the text and
// after a space or a hyphen. Style keys: field (the name of a text field in the same modal window), letters
// (the letter cells, as UTF-8; default A to Z and a hyphen), columns (10), font, fontsize, textcolor, and
// space, delete, done (the labels of those cells; a missing one leaves its cell out).
#pragma once

#include <memory>
#include <vector>

#include "text/textgraphic.h"
#include "window.h"

namespace PG50 {

class TLetterGrid : public TWindow {
public:
    static const TClassId ClassId;
    enum CellKind : int { kLetter = 0, kSpace = 1, kDelete = 2, kDone = 3 };

    TLetterGrid();
    ~TLetterGrid() override;
    const char* GetTypeName() const override { return "TLetterGrid"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }
    bool IsFocusable() const override { return true; }

    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool KeyHit(int kind, int key) override;
    bool OnMouseDown(const TVec2& point) override;
    bool OnMouseUp(const TVec2& point) override { (void)point; return true; }

    size_t GetCellCount() const { return cells_.size(); }
    int GetColumns() const { return columns_; }
    // The chosen cell (the one Enter types), 0 first.
    int GetCell() const { return cell_; }
    void SetCell(int cell);
    CellKind GetCellKind(int cell) const;
    // Types `cell` into the field as Enter would; false for done (the dialog takes it) or without a field.
    bool Press(int cell);

private:
    struct Cell {
        CellKind kind = kLetter;
        uint32_t codepoint = 0;
        std::unique_ptr<TTextGraphic> label;
    };
    TRect CellRect(int cell) const;
    int Rows() const;

    std::vector<Cell> cells_;
    int columns_ = 10;
    int cell_ = 0;
    str field_;
    int typed_ = 0;   // letters the grid typed
};

}  // namespace PG50
