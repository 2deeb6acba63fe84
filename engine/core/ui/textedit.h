// TTextEdit: a one-line text field with a caret. It takes the keyboard focus when clicked (and is the
// default focus of a modal window that has none). Style keys: text, maxlength (code points, default 24),
// font, fontsize, textcolor, fill (box colour), caretcolor, and the box picture "box".
// Text is shown plain: markup a player types is shown as typed. While focused its caret blinks: shown for
// kBlinkMs, hidden for kBlinkMs, shown again at each key or click that changes the text or the caret. The
// blink is a task of the field's own that asks for a picture only at a change of the caret and goes with the
// field, so a closed dialog's caret never asks for another picture.
#pragma once

#include <memory>

#include "text/textgraphic.h"
#include "window.h"

namespace PG50 {

class TTextEdit : public TWindow {
public:
    static const TClassId ClassId;
    static constexpr int kDefaultMaxLength = 24;
    static constexpr uint32_t kBlinkMs = 500;

    TTextEdit();
    ~TTextEdit() override;
    const char* GetTypeName() const override { return "TTextEdit"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    void OnResize() override;
    bool OnMouseDown(const TVec2& point) override;
    bool OnMouseUp(const TVec2& point) override;

    // kKeyChar: a printable code point is inserted at the caret while the text is shorter than the maximum.
    // kKeyOther: Backspace deletes before the caret, Delete after it; Left, Right, Home, End move the caret.
    // True when the key changed the text or the caret; the text already holds the key when it returns.
    bool KeyHit(int kind, int key) override;
    bool IsFocusable() const override { return true; }

    void SetText(const str& text);   // the caret goes to the end
    const str& GetText() const { return text_; }
    size_t GetLength() const { return text_.codepoints(); }
    // The caret as a code point index 0..length.
    size_t GetCaret() const { return caret_; }
    void SetCaret(size_t caret);
    void SetMaxLength(int length) { maxLength_ = length > 0 ? length : 1; }
    int GetMaxLength() const { return maxLength_; }
    bool HasFocus();
    // Whether the caret is in the shown half of its blink (drawn only while the field has the focus).
    bool IsCaretShown() const { return caretShown_; }
    // The laid-out text (layout checks read it).
    const TTextGraphic& GetTextGraphic() const { return *graphic_; }

private:
    class BlinkTask;
    size_t ByteOffset(size_t codepoint) const;
    void Changed();
    bool EditKey(int kind, int key);
    // Shows the caret and starts its blink afresh.
    void RestartBlink();
    // One step of the blink; false ends it (the field lost the focus).
    bool Blink();

    str text_;
    size_t caret_ = 0;
    int maxLength_ = kDefaultMaxLength;
    str fontName_;
    int fontSize_ = 0;
    TColor textColor_;
    TColor boxColor_;
    TColor caretColor_;
    TTextureRef box_;
    std::unique_ptr<TTextGraphic> graphic_;
    bool caretShown_ = true;
    std::shared_ptr<BlinkTask> blink_;
};

}  // namespace PG50
