// TLetterGrid: the pad's on-screen keyboard.
#include "lettergrid.h"

#include <algorithm>
#include <cwctype>

#include "base/event.h"
#include "base/file.h"
#include "gfx/renderer.h"
#include "modalwindow.h"
#include "textedit.h"
#include "windowmanager.h"

namespace PG50 {

namespace {

// Builds a grid of labelled cells, row by row, and turns the chosen one into KeyHit calls on a
// text field found by name. Init fills the cells from the style; CellRect then works out each box
// from the window's size, so label layout, drawing and hit testing share one geometry. Arrow keys
// move the choice through SetCell, while Enter and a mouse click both go through Press. Press
// answers false for the done cell, which leaves Enter for the dialog to handle.
const char kLetterGridClass = 0;
constexpr const char* kDefaultLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
constexpr int kGap = 4;
constexpr TColor kCellColour(0.23f, 0.14f, 0.06f, 0.55f);
constexpr TColor kChosenColour(1.0f, 0.74f, 0.32f, 0.9f);

// Latin letters only change case here: the names the grid types are in the letters it shows.
uint32_t ToLower(uint32_t c) { return c < 0x250 ? static_cast<uint32_t>(std::towlower(static_cast<wint_t>(c))) : c; }

}  // namespace

// The id is the constant's address, which no other class shares; its value 0 plays no part.
const TClassId TLetterGrid::ClassId = &kLetterGridClass;

TLetterGrid::TLetterGrid() = default;
TLetterGrid::~TLetterGrid() = default;

void TLetterGrid::Init(TWindowStyle& style) {
    TWindow::Init(style);
    field_ = style.GetString("field");
    // At least 1, because Rows, CellRect and KeyHit all divide by it.
    columns_ = std::max(1, style.GetInt("columns", 10));
    const str font = style.GetString("font");
    const int size = style.GetInt("fontsize", 0);
    const TColor colour = style.GetColor("textcolor", TColor(1, 0.97f, 0.9f, 1));
    // Labels start with a 0 by 0 box: a cell's height depends on the row count, which is known
    // only once every cell has been added.
    auto add = [&](CellKind kind, uint32_t codepoint, const str& label) {
        Cell cell;
        cell.kind = kind;
        cell.codepoint = codepoint;
        cell.label = std::make_unique<TTextGraphic>(label, 0, 0, TTextGraphic::kAlignCentre | TTextGraphic::kVCentre |
                                                                     TTextGraphic::kPlain | TTextGraphic::kNoWrap,
                                                    font, size, colour);
        cells_.push_back(std::move(cell));
    };
    const std::string letters = style.GetString("letters", kDefaultLetters).std_str();
    for (size_t pos = 0; pos < letters.size();) {
        // next() moves pos past one whole code point, so the bytes from start to pos are one label
        // even when the letter takes several bytes.
        const size_t start = pos;
        const uint32_t c = pf_utf8::next(letters, pos);
        add(kLetter, c, str(letters.substr(start, pos - start)));
    }
    // These cells follow the letters, in this order. Space carries a real code point and is typed
    // like a letter; delete and done carry 0, which Press never types.
    if (style.Has("space")) add(kSpace, ' ', style.GetString("space"));
    if (style.Has("delete")) add(kDelete, 0, style.GetString("delete"));
    if (style.Has("done")) add(kDone, 0, style.GetString("done"));
    // Each label is laid out in its own cell's box.
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const TRect r = CellRect(i);
        cells_[static_cast<size_t>(i)].label->SetBox(r.GetWidth(), r.GetHeight());
    }
}

int TLetterGrid::Rows() const {
    // Division rounded up: 27 cells in 10 columns give (27 + 9) / 10 = 3 rows, and no cells give
    // 0.
    return static_cast<int>((cells_.size() + static_cast<size_t>(columns_) - 1) / static_cast<size_t>(columns_));
}

TRect TLetterGrid::CellRect(int cell) const {
    // An empty grid counts as one row, so that the height is not divided by zero.
    const int rows = std::max(1, Rows());
    // The gaps come off before the division: 436 wide with 10 columns gives (436 - 36) / 10 = 40,
    // and cell 12 (column 2, row 1) starts at x = 2 * 44 = 88. Pixels left over by the rounding
    // stay at the right and bottom edges.
    const int w = (GetWindowWidth() - kGap * (columns_ - 1)) / columns_;
    const int h = (GetWindowHeight() - kGap * (rows - 1)) / rows;
    const int x = (cell % columns_) * (w + kGap), y = (cell / columns_) * (h + kGap);
    return TRect(x, y, x + w, y + h);
}

void TLetterGrid::SetCell(int cell) {
    // Without cells the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (cells_.empty()) return;
    cell_ = std::clamp(cell, 0, static_cast<int>(cells_.size()) - 1);
    TWindowManager::GetInstance()->InvalidateScreen();
}

TLetterGrid::CellKind TLetterGrid::GetCellKind(int cell) const {
    return cell >= 0 && cell < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(cell)].kind : kLetter;
}

bool TLetterGrid::Press(int cell) {
    if (cell < 0 || cell >= static_cast<int>(cells_.size())) return false;
    const Cell& chosen = cells_[static_cast<size_t>(cell)];
    if (chosen.kind == kDone) return false;
    // Looked up by name at each press, so the grid keeps no pointer to a field that might go
    // before it does.
    TWindow* window = FindParentModal()->GetChildWindow(field_);
    if (!window || !window->IsKindOf(TTextEdit::ClassId)) {
        TWindowManager::GetInstance()->LogOnce("lettergrid:" + field_,
                                               "!E! TLetterGrid: no text field named '" + field_ + "'");
        return false;
    }
    auto* field = static_cast<TTextEdit*>(window);
    if (chosen.kind == kDelete) {
        field->KeyHit(kKeyOther, TEvent::kBackspace);
    } else {
        // Looking at the last byte is enough: in UTF-8 a space or hyphen byte is never part of a
        // longer character.
        const std::string text = field->GetText().std_str();
        // The grid's first letter starts the name even when the field still shows a preset it will clear.
        const bool capital = typed_ == 0 || text.empty() || text.back() == ' ' || text.back() == '-';
        // Raised only after the capital is decided, so the first press still sees 0. Spaces count
        // too, and delete does not lower it.
        ++typed_;
        field->KeyHit(kKeyChar, static_cast<int>(capital ? chosen.codepoint : ToLower(chosen.codepoint)));
    }
    TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

bool TLetterGrid::KeyHit(int kind, int key) {
    if (kind == kKeyOther && !cells_.empty()) {
        const int count = static_cast<int>(cells_.size());
        const int column = cell_ % columns_, row = cell_ / columns_;
        // Stays -1 when the arrow would leave the grid; the key then goes to the base class.
        int next = -1;
        switch (key) {
            case TEvent::kLeft: next = column > 0 ? cell_ - 1 : -1; break;
            // The second test stops at the end of a short last row: with 27 cells, cell 26 is in
            // column 6 of 10 but has no right neighbour. Down from cell 18 gives min(28, 26) = 26.
            case TEvent::kRight: next = column < columns_ - 1 && cell_ + 1 < count ? cell_ + 1 : -1; break;
            case TEvent::kUp: next = row > 0 ? cell_ - columns_ : -1; break;
            // A shorter last row: down from above its end goes to its last cell.
            case TEvent::kDown: next = row + 1 < Rows() ? std::min(cell_ + columns_, count - 1) : -1; break;
            case TEvent::kEnter: return Press(cell_);   // done goes on up to the dialog's enter
            default: break;
        }
        if (next >= 0) {
            SetCell(next);
            return true;
        }
        return TWindow::KeyHit(kind, key);
    }
    return TWindow::KeyHit(kind, key);
}

bool TLetterGrid::OnMouseDown(const TVec2& point) {
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        if (!CellRect(i).IsInside(static_cast<int>(point.x), static_cast<int>(point.y))) continue;
        SetCell(i);
        // Press is also false when the field is missing, so the kind is checked before Enter is
        // passed on; only done may send it.
        if (!Press(i) && GetCellKind(i) == kDone) TWindow::KeyHit(kKeyOther, TEvent::kEnter);
        return true;
    }
    // A click in a gap chooses nothing but is still used up here.
    return true;
}

void TLetterGrid::Draw() {
    TWindow::Draw();
    // The chosen cell is highlighted only while the grid has the focus; cell_ itself is kept
    // meanwhile.
    const bool chosenShown = TWindowManager::GetInstance()->GetFocus() == this;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const TRect r = CellRect(i);
        TRenderer::FillRect(r, chosenShown && i == cell_ ? kChosenColour : kCellColour);
        cells_[static_cast<size_t>(i)].label->Draw(TVec2(static_cast<float>(r.x1), static_cast<float>(r.y1)),
                                                   static_cast<uint32_t>(r.GetHeight()));
    }
}

}  // namespace PG50
