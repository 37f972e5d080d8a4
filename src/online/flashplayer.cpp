/*
 * Implements TFlashPlayer so that Create never starts a movie: it releases the mouse capture,
 * gives up early when the display is flagged broken, and otherwise hides the cursor and sets the
 * class cursor, then puts both back and answers false. Close repaints the screen window, resets
 * the mouse image and shows or hides the cursor as last saved, so it can follow a failed Create or
 * run from the destructor. The static helpers are pure decisions on texts and files: the control
 * to ask for, the movie's variable names, string-table labels and the movie's path.
 */
#include "online/flashplayer.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/file/datafolder.h"
#include "foundation/saturate.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/settingkeys.h"
#include "platform/win32platform.h"
#include "port/window/cursor.h"
#include "port/window/input.h"
#include "port/window/window.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"

namespace {

constexpr char kProgIdBase[] = "ShockwaveFlash.ShockwaveFlash.";
constexpr char kFlashLabelPrefix[] = "FLASH_";

// Any value that reads as a number other than 0 makes Create stop before it touches the cursor or
// the class cursor.
bool DisplayBroken() {
    return TextToInt(TPlatform::GetConfig("dxbroken", "")) != 0;
}

// Without a platform instance this reports true, so the saved flag then shows the cursor again on
// restore.
bool CursorShown() {
    TPlatform* application = TPlatform::GetInstance();
    return application == nullptr || application->GetPlatform()->IsCursorVisible();
}

void ShowPlatformCursor(bool shown) {
    if (TPlatform* application = TPlatform::GetInstance()) application->ShowCursor(shown);
}

// Null without a platform instance, in which case Create leaves the class cursor alone.
HWND MainWindow() {
    TPlatform* application = TPlatform::GetInstance();
    return application != nullptr ? application->GetPlatform()->GetMainWindow() : nullptr;
}

// The error_code overload makes a failing filesystem query count as missing instead of throwing;
// an empty path is rejected before the filesystem is asked.
bool RealFileExists(const str& path) {
    std::error_code error;
    return path.Length() > 0 && std::filesystem::exists(path.c_str(), error);
}

}  // namespace

// Taking the flag here lets a Close without any Create put the cursor back as it was at
// construction.
TFlashPlayer::TFlashPlayer(const str& movie) : mMovie(movie), mSavedCursor(CursorShown()) {}

TFlashPlayer::~TFlashPlayer() {
    Close();
}

bool TFlashPlayer::Create(bool /*loop*/, bool /*useVersion6*/, bool allowInput) {
    // Released even when the display is flagged broken and Create returns at once.
    if (allowInput) ReleaseCapture();
    if (DisplayBroken()) return false;

    HWND main = MainWindow();
    bool changeClassCursor = allowInput && main != nullptr;
    // Taken before the cursor is hidden, which the display may show in the class cursor too.
    DWORD classCursor = changeClassCursor ? GetClassLongA(main, GCL_HCURSOR) : 0;
    // Taken again so that the restore below and Close match the state just before Create hid the
    // cursor.
    mSavedCursor = CursorShown();
    ShowPlatformCursor(false);
    if (changeClassCursor) {
        HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
        SetClassLongA(main, GCL_HCURSOR, static_cast<LONG>(reinterpret_cast<intptr_t>(arrow)));
    }

    // The movie control's host is not part of this system: Create ends here, as where the host
    // cannot be loaded, with the class cursor and the cursor as they were.
    if (changeClassCursor) SetClassLongA(main, GCL_HCURSOR, static_cast<LONG>(classCursor));
    ShowPlatformCursor(mSavedCursor);
    return false;
}

bool TFlashPlayer::IsPlaying() {
    return false;
}

int TFlashPlayer::GetFlashVersion() {
    return 0;
}

void TFlashPlayer::Close() {
    TPlatformData* display = TPlatformData::GetInstance();
    // Reset before the repaint and again after it when there is a screen to repaint.
    if (display != nullptr) display->ResetMouseImage();
    TWindowManager* manager = TWindowManager::Get();
    TScreen* screen = manager != nullptr ? manager->GetScreen() : nullptr;
    if (screen != nullptr) {
        TRenderer* renderer = TRenderer::GetInstance();
        if (renderer->BeginDraw(false)) {
            renderer->FillRect(screen->GetScreenRect(), screen->GetClearColor(), nullptr);
        }
        renderer->EndDraw(1);
        if (display != nullptr) display->ResetMouseImage();
    }
    // Clearing the flag first means a second Close leaves the window manager's movie input alone.
    if (mInputAllowed) {
        mInputAllowed = false;
        if (manager != nullptr) manager->SetMovieInput(false);
    }
    ShowPlatformCursor(mSavedCursor);
}

TFlashPlayer::TControlChoice TFlashPlayer::ChooseControl(bool useVersion6,
                                                         const str& configuredMajor) {
    // For example, useVersion6 false with no configured major gives ".4" and 4; a configured "8"
    // gives ".8" and 8; a configured "5" with useVersion6 stays at ".6" and 6, as 5 is not above
    // 6.
    TControlChoice choice{str(kProgIdBase) + (useVersion6 ? "6" : "4"), useVersion6 ? 6 : 4};
    if (configuredMajor.Length() > 0 && TextToInt(configuredMajor) > choice.requiredVersion) {
        choice.requiredVersion = TextToInt(configuredMajor);
        choice.progId = str(kProgIdBase) + configuredMajor;
    }
    return choice;
}

std::vector<str> TFlashPlayer::TextVariableNames(const str& list) {
    std::vector<str> names;
    const char* at = list.c_str();
    // For "a;;b;c" this yields "a" and "b": the empty name between the two semicolons is skipped
    // and "c" has no closing ";".
    while (const char* end = std::strchr(at, ';')) {
        if (end > at) names.push_back(str(at, static_cast<int>(end - at)));
        at = end + 1;
    }
    return names;
}

bool TFlashPlayer::FlashLabelVariable(const str& label, str* variable) {
    constexpr size_t kPrefixLength = sizeof kFlashLabelPrefix - 1;
    // A label "FLASH_" alone passes and gives an empty variable name; a shorter label such as
    // "FLASH" fails the comparison at its NUL.
    if (std::strncmp(label.c_str(), kFlashLabelPrefix, kPrefixLength) != 0) return false;
    *variable = str(label.c_str() + kPrefixLength);
    return true;
}

bool TFlashPlayer::FindMoviePath(const str& movie, str* path) {
    // The "assets/" location wins when both files exist.
    str candidate = GetFullPath(str("assets/") + movie);
    if (!RealFileExists(candidate)) {
        candidate = GetFullPath(movie);
        if (!RealFileExists(candidate)) return false;
    }
    *path = candidate;
    return true;
}
