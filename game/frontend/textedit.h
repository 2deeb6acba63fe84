// TCustomTextEdit: the name entry field. It clicks as the player types, can clear a preset text on the first
// key or click, and enables a sibling window (the OK button) only while it holds text.
#pragma once

#include "base/random.h"
#include "base/str.h"
#include "gfx/assetmap.h"
#include "ui/textedit.h"

namespace veltrana {

class TCustomTextEdit : public PG50::TTextEdit {
public:
    static PG50::TWindow* Create();
    static constexpr int kTypingSoundCount = 4;
    // The Lua function that gives the scripts the text of the field built last (the name dialog's OK reads it).
    static constexpr const char* kTextGetter = "GetTextEditText";

    TCustomTextEdit();
    ~TCustomTextEdit() override;

    const char* GetTypeName() const override { return "TCustomTextEdit"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TCustomTextEdit::Create) || PG50::TTextEdit::IsKindOf(id);
    }

    // Style keys besides the engine's: "clearinitial" (the preset text goes at the first key or click) and
    // "enablewindow" (the name of the window that is enabled while the field holds text).
    void Init(PG50::TWindowStyle& style) override;
    bool OnMouseUp(const PG50::TVec2& point) override;
    bool KeyHit(int kind, int key) override;

    bool isInitialTextCleared() const { return initialTextCleared; }
    const PG50::str& getEnableWindowName() const { return enableWindowName; }

private:
    void clearInitialText();
    void updateEnableWindow();

    PG50::TAssetMap typingSounds{false};
    PG50::TRandom random;
    bool initialTextCleared = true;
    PG50::str enableWindowName;
};

}  // namespace veltrana
