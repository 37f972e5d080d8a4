/*
 * Extends the text edit with typing sounds, an initial text that is cleared on first use, and two
 * windows of the same modal kept in step with the text. Every edit first passes through CanEdit.
 * It clears a waiting initial text, asks TTextEdit whether the edit is allowed, and only then
 * plays a sound and updates the companion and stale windows. These updates run before the edit is
 * applied, so UpdateEnableWindow adds the expected change (+1 or -1) to the current length.
 */
#include "screens/customtextedit.h"

#include "audio/sound.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowstyle.h"

namespace {

// The names registered with the asset map, ended by the null entry. kTypingSoundFormat must
// produce these same names for GetSound to find them.
constexpr const char* const kTypingSounds[] = {
    "audio/sfx/sfx_typing_01.ogg?group=1000", "audio/sfx/sfx_typing_02.ogg?group=1000",
    "audio/sfx/sfx_typing_03.ogg?group=1000", "audio/sfx/sfx_typing_04.ogg?group=1000", nullptr};
constexpr const char* kTypingSoundFormat = "audio/sfx/sfx_typing_%02d.ogg?group=1000";
constexpr int kTypingSoundCount = 4;
constexpr uint8_t kBackspace = 8;

}  // namespace

TCustomTextEdit::TCustomTextEdit() {
    mTypingSounds.mLoadOnDemand = true;
    mTypingSounds.AddAssets(kTypingSounds);
}

TCustomTextEdit::~TCustomTextEdit() = default;

void* TCustomTextEdit::Create() {
    return static_cast<TWindow*>(new TCustomTextEdit);
}

void TCustomTextEdit::Init(TWindowStyle& style) {
    // clearinitial true leaves mCleared false, meaning an initial text is waiting to be cleared.
    mCleared = !style.GetBool("clearinitial", false);
    mEnableWindow = style.GetString("enablewindow", str());
    mHideWindow = style.GetString("hidewindow", str());
    TTextEdit::Init(style);
}

void TCustomTextEdit::ClearInitialText() {
    mCleared = true;
    SetText(str());
}

bool TCustomTextEdit::OnMouseUp(const TPoint& point) {
    if (!mCleared) {
        ClearInitialText();
        // The click is consumed, so it does not reach the text's own handling.
        return true;
    }
    return TText::OnMouseUp(point);
}

bool TCustomTextEdit::CanEdit(int operation, uint8_t ch) {
    if (!mCleared) ClearInitialText();
    if (operation == kInsert) {
        if (!TTextEdit::CanEdit(operation, ch)) return false;
        // Example: a random value of 0.6 gives 0.6 × 4 = 2.4, truncated to 2, plus 1, so
        // sfx_typing_03 plays.
        int n = static_cast<int>(mRandom.NextDouble() * kTypingSoundCount) + 1;
        if (std::shared_ptr<TSound> sound =
                mTypingSounds.GetSound(str::Format(kTypingSoundFormat, n)))
            sound->Play(false);
        UpdateEnableWindow(+1);
        HideStaleWindow();
        return true;
    }
    if (!TTextEdit::CanEdit(operation, ch)) return false;
    // Only a backspace shortens the expected length; other moves change neither window.
    if (operation == kMove && ch == kBackspace) {
        UpdateEnableWindow(-1);
        HideStaleWindow();
    }
    return true;
}

void TCustomTextEdit::HideStaleWindow() {
    if (mHideWindow.Length() == 0) return;
    TModalWindow* modal = GetModalParent();
    TWindow* window = modal != nullptr ? modal->FindChild(mHideWindow) : nullptr;
    // A window that is missing or already hidden causes no redraw.
    if (window == nullptr || (window->GetFlags() & TWindow::kVisible) == 0) return;
    window->SetFlags(window->GetFlags() & ~uint32_t{TWindow::kVisible});
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}

void TCustomTextEdit::UpdateEnableWindow(int delta) {
    if (mEnableWindow.Length() == 0) return;
    // Outside any dialog there is nothing to look in.
    TModalWindow* modal = GetModalParent();
    if (modal == nullptr) return;
    TWindow* window = modal->FindChild(mEnableWindow);
    if (window == nullptr) return;
    // Example: an empty field with +1 shows the companion, and a one-character field with -1 hides
    // it.
    bool shown = static_cast<int64_t>(GetText().Length()) + delta > 0;
    uint32_t flags = window->GetFlags();
    window->SetFlags(shown ? flags | TWindow::kVisible : flags & ~uint32_t{TWindow::kVisible});
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}
