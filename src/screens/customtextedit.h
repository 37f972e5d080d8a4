// TCustomTextEdit: the game's text field, made for every "TextEdit" a script asks for. It is the
// framework's TTextEdit with three additions:
//   - a typewriter sound, one of four picked at random, for each accepted character;
//   - an initial text that disappears at the first click or edit ("clearinitial");
//   - a companion window, named by "enablewindow" and looked up in the field's modal, shown only
//     while the field holds text (typically the dialog's OK button).
// A fourth, the game's own: a window named by "hidewindow" (typically the line that says what was
// wrong with the text) is hidden by every accepted edit, so that it never speaks of a text that
// is no longer there.
// A refused edit plays nothing and leaves the companion as it is.
//
// The field holds its four sounds for its whole life (its own TAssetMap); its random generator
// starts from the default seed, so the sounds follow the same sequence in every run. Main thread
// only.
#pragma once

#include <cstdint>

#include "foundation/random.h"
#include "foundation/str.h"
#include "platform/assetmap.h"
#include "ui/textedit.h"

class TCustomTextEdit : public TTextEdit {
public:
    TCustomTextEdit();
    ~TCustomTextEdit() override;

    const char* GetClassName() const override { return "TCustomTextEdit"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TTextEdit::IsKindOf(id); }
    // "clearinitial" (false), "enablewindow" ("") and "hidewindow" (""), then the text edit's
    // keys.
    void Init(TWindowStyle& style) override;
    // The first click on a field still showing its initial text empties it and is consumed.
    bool OnMouseUp(const TPoint& point) override;
    // Clears a waiting initial text first; an accepted insertion plays a typing sound and may
    // show the companion, an accepted backspace may hide it.
    bool CanEdit(int operation, uint8_t ch) override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    bool IsCleared() const { return mCleared; }
    const str& GetEnableWindow() const { return mEnableWindow; }
    const str& GetHideWindow() const { return mHideWindow; }

private:
    void ClearInitialText();
    // Shows the companion exactly when the text's length plus delta is above 0.
    void UpdateEnableWindow(int delta);
    // Hides the window named by "hidewindow" (in the field's modal).
    void HideStaleWindow();

    TAssetMap mTypingSounds;
    TRandom mRandom;
    bool mCleared = true;
    str mEnableWindow;
    str mHideWindow;
};
