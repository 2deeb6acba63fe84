// TTextEdit: a one-line text field with a caret, typed into through KeyHit.
#include "textedit.h"

#include <algorithm>

#include "base/clock.h"
#include "base/event.h"
#include "base/file.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "modalwindow.h"
#include "windowmanager.h"

namespace PG50 {

namespace {

const char kTextEditClass = 0;
constexpr TColor kBox(0.08f, 0.09f, 0.13f, 0.9f);
constexpr TColor kFocusEdge(0.95f, 0.80f, 0.25f, 1);
constexpr int kPadding = 6;

}  // namespace

const TClassId TTextEdit::ClassId = &kTextEditClass;

// The caret's blink on the engine's time; forgets the field when it goes.
class TTextEdit::BlinkTask : public TAnimTask {
public:
    explicit BlinkTask(TTextEdit* edit) : edit_(edit) {}
    bool Animate() override { return edit_ && edit_->Blink(); }
    void Detach() {
        edit_ = nullptr;
        Stop();
    }

private:
    TTextEdit* edit_;
};

TTextEdit::TTextEdit()
    : textColor_(1, 1, 1, 1),
      boxColor_(kBox),
      caretColor_(1, 1, 1, 1),
      graphic_(std::make_unique<TTextGraphic>(str(), 0, 0,
                                              TTextGraphic::kPlain | TTextGraphic::kNoWrap | TTextGraphic::kVCentre,
                                              str(), 0, TColor(1, 1, 1, 1))) {}

TTextEdit::~TTextEdit() {
    if (blink_) blink_->Detach();
}

void TTextEdit::Init(TWindowStyle& style) {
    maxLength_ = std::max(1, style.GetInt("maxlength", kDefaultMaxLength));
    fontName_ = style.GetString("font");
    fontSize_ = style.GetInt("fontsize", 0);
    textColor_ = style.GetColor("textcolor", textColor_);
    boxColor_ = style.GetColor("fill", boxColor_);
    // The caret follows the text colour unless it has its own, so textcolor is read first.
    caretColor_ = style.GetColor("caretcolor", textColor_);
    box_ = TWindowManager::GetInstance()->GetGUITexture(style.GetString("box"));
    graphic_->SetFont(fontName_, fontSize_);
    graphic_->SetColor(textColor_);
    TWindow::Init(style);
    str text = style.GetString("text");
    // A preset longer than the field allows is cut at the limit, as typing would be.
    size_t pos = 0, count = 0;
    const std::string& bytes = text.std_str();
    // Steps over whole code points, so the cut never falls inside a multi-byte character.
    while (pos < bytes.size() && count < static_cast<size_t>(maxLength_)) {
        pf_utf8::next(bytes, pos);
        ++count;
    }
    text_ = str(bytes.substr(0, pos));
    caret_ = text_.codepoints();
    graphic_->SetText(text_);
}

void TTextEdit::OnResize() { graphic_->SetBox(std::max(0, GetWindowWidth() - 2 * kPadding), GetWindowHeight()); }

void TTextEdit::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // A dialog that asks for a name lets the player type at once.
    TModalWindow* modal = FindParentModal();
    // Only an empty default is filled, so among several edits the first one set up gets it, while
    // a window with the "focus" style key takes it either way.
    if (!modal->GetDefaultFocus()) modal->SetDefaultFocus(this);
}

// Walks from the start, as code points differ in byte length: in "héllo" code point 2 starts at
// byte 3, because é takes two bytes. An index past the end gives the byte length.
size_t TTextEdit::ByteOffset(size_t codepoint) const {
    const std::string& bytes = text_.std_str();
    size_t pos = 0;
    for (size_t i = 0; i < codepoint && pos < bytes.size(); ++i) pf_utf8::next(bytes, pos);
    return pos;
}

void TTextEdit::SetText(const str& text) {
    // The length limit is not applied here: a longer text is kept whole, and typing is refused
    // until it is shorter than the limit.
    text_ = text;
    caret_ = text_.codepoints();
    graphic_->SetText(text_);
}

void TTextEdit::SetCaret(size_t caret) { caret_ = std::min(caret, GetLength()); }

bool TTextEdit::HasFocus() { return TWindowManager::GetInstance()->GetFocus() == this; }

void TTextEdit::Changed() {
    graphic_->SetText(text_);
    TMessage message;
    message.type = TMessage::kTextChanged;
    message.source = this;
    message.name = GetName();
    message.value = static_cast<float>(GetLength());
    NotifyParents(message);
}

void TTextEdit::RestartBlink() {
    caretShown_ = true;
    if (!blink_) blink_ = std::make_shared<BlinkTask>(this);
    blink_->SetDelay(kBlinkMs, TAnimTask::kRepeat);
    // The platform holds a task once however often it is given; a task that ended is dropped at its next
    // run, and given again here.
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTask(blink_);
}

bool TTextEdit::Blink() {
    if (!HasFocus()) {
        caretShown_ = true;   // the next focus starts with the caret shown
        return false;
    }
    caretShown_ = !caretShown_;
    // Asked only when the caret really shows or goes: a field that is hidden or covered asks for nothing.
    TWindowManager::GetInstance()->InvalidateIfChanged();
    return true;
}

bool TTextEdit::KeyHit(int kind, int key) {
    if (!EditKey(kind, key)) return false;
    RestartBlink();   // the caret stays in sight while the player types or moves it
    return true;
}

bool TTextEdit::EditKey(int kind, int key) {
    if (kind == kKeyChar) {
        if (key < 32 || key == 127 || key > 0x10FFFF || (key >= 0xD800 && key <= 0xDFFF)) return false;
        if (GetLength() >= static_cast<size_t>(maxLength_)) return false;
        std::string bytes = text_.std_str();
        std::string typed;
        pf_utf8::append(typed, static_cast<uint32_t>(key));
        bytes.insert(ByteOffset(caret_), typed);
        text_ = str(bytes);
        ++caret_;
        Changed();
        return true;
    }
    switch (key) {
        case TEvent::kBackspace:
        case TEvent::kDelete: {
            const size_t at = key == TEvent::kBackspace ? caret_ : caret_ + 1;
            if (at == 0 || at > GetLength()) return false;
            std::string bytes = text_.std_str();
            const size_t from = ByteOffset(at - 1), to = ByteOffset(at);
            bytes.erase(from, to - from);
            text_ = str(bytes);
            caret_ = at - 1;
            Changed();
            return true;
        }
        case TEvent::kLeft:
            if (caret_ == 0) return false;
            --caret_;
            return true;
        case TEvent::kRight:
            if (caret_ >= GetLength()) return false;
            ++caret_;
            return true;
        case TEvent::kHome:
            if (caret_ == 0) return false;
            caret_ = 0;
            return true;
        case TEvent::kEnd:
            if (caret_ >= GetLength()) return false;
            caret_ = GetLength();
            return true;
        default:
            return false;   // Escape, Enter, Tab go on to the dialog
    }
}

bool TTextEdit::OnMouseDown(const TVec2&) {
    FindParentModal()->SetFocus(this);
    caret_ = GetLength();
    RestartBlink();
    return true;
}

bool TTextEdit::OnMouseUp(const TVec2&) { return true; }

void TTextEdit::Draw() {
    TWindow::Draw();
    const int w = GetWindowWidth(), h = GetWindowHeight();
    const bool focused = HasFocus();
    if (box_) {
        TRenderer::DrawImageRect(box_->GetId(), TRect(0, 0, w, h), TColor());
    } else {
        TRenderer::FillRect(TRect(0, 0, w, h), boxColor_);
        if (focused) TRenderer::FillRect(TRect(0, h - 2, w, h), kFocusEdge);
    }
    graphic_->Draw(TVec2(static_cast<float>(kPadding), 0), static_cast<uint32_t>(h));
    if (!focused) return;
    // A field drawn with the focus it has just been given starts its blink here.
    if (!blink_ || blink_->IsDone()) RestartBlink();
    if (!caretShown_) return;
    int before = 0, lineHeight = 0;
    const int size = graphic_->GetFontSize();
    if (caret_ > 0) graphic_->GetFont()->Measure(text_.std_str().substr(0, ByteOffset(caret_)), size, false, before, lineHeight);
    const int caretHeight = std::min(h, size + size / 4);
    const int x = std::min(w - 2, kPadding + before);
    const int top = (h - caretHeight) / 2;
    TRenderer::FillRect(TRect(x, top, x + 2, top + caretHeight), caretColor_);
}

}  // namespace PG50
