/*
 * Builds the Windows platform object and tears it down in a fixed order. Create seeds the runtime
 * generator and constructs it. The constructor reads the folders and instance name, may end the
 * process when another start holds the instance lock, reads the version texts and finally starts
 * the cursor worker thread. That thread loops on WorkerTurn, drawing the cursor through the
 * swappable gCursorDraw and sleeping on a condition that StopWorker signals. CreateMainWindow
 * registers the class under the process-wide gClassName, which ReadFolders sets, and stores the
 * application pointer at window data index 0. The destructor and Shutdown stop the worker before
 * anything it reads is deleted.
 */
#include "platform/win32platform.h"

#include <cctype>
#include <chrono>

#include "audio/soundmanager.h"
#include "foundation/assetmanager.h"
#include "foundation/file/datafolder.h"
#include "foundation/log.h"
#include "foundation/prefs/stringtable.h"
#include "platform/commandline.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/bvminivecdraw.h"
#include "platform/font/fontcache.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/settingkeys.h"
#include "platform/windowsystemhooks.h"
#include "port/system/clock.h"
#include "port/system/crtrandom.h"
#include "port/system/lasterror.h"
#include "port/system/process.h"
#include "port/system/shell.h"
#include "port/system/sync.h"
#include "port/system/textconv.h"
#include "port/system/version.h"
#include "port/window/activation.h"
#include "port/window/cursor.h"
#include "port/window/gdi.h"
#include "port/window/menu.h"
#include "port/window/metrics.h"
#include "port/window/queue.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"

namespace {

// Wait after a turn that drew the cursor; turns that drew nothing wait gWaitIdle instead.
constexpr DWORD kWaitAfterDraw = 16;
constexpr DWORD kWaitIdle = 250;
constexpr int kIconResource = 99;

// The software cursor at the current mouse position, through the display's context (which
// takes the mouse mutex); (-1, -1) when nothing was drawn.
POINT DrawCursorAtMouse(TWin32Platform& platform) {
    TPlatformData* display = platform.GetPlatformData();
    TDXContext* context = display != nullptr ? display->GetContext() : nullptr;
    // With no display or no context this answers (-1, -1), so WorkerTurn takes the idle wait.
    return context != nullptr ? context->DrawMouse(POINT{-1, -1}, false) : POINT{-1, -1};
}

// Atomic because tests may replace these while the worker thread reads them on every turn.
std::atomic<TWin32Platform::CursorDraw> gCursorDraw{&DrawCursorAtMouse};
std::atomic<DWORD> gWaitIdle{kWaitIdle};

// The main window's class name, kept for the process (a second start looks for it).
str gClassName;

str ShortPath(const str& path) {
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    // Falls back to the path unchanged when the call fails (0) or the buffer is too small (the
    // call then answers the needed length, at least MAX_PATH).
    return length > 0 && length < MAX_PATH ? str(buffer) : path;
}

// One trailing "/" goes.
str WithoutTrailingSlash(const str& folder) {
    // Only one slash is cut: "a/b/" gives "a/b", "a//" gives "a/", and an empty folder stays
    // empty.
    unsigned length = folder.Length();
    if (length > 0 && folder.c_str()[length - 1] == '/') {
        return folder.Substring(0, length - 1);
    }
    return folder;
}

}  // namespace

void TWin32Platform::SetCursorDraw(CursorDraw draw) {
    // A null draw puts back the default that draws through the display's context.
    gCursorDraw.store(draw != nullptr ? draw : &DrawCursorAtMouse);
}

void TWin32Platform::SetWorkerIdleWait(DWORD milliseconds) {
    // Zero puts back the 250 ms default.
    gWaitIdle.store(milliseconds != 0 ? milliseconds : kWaitIdle);
}

TWin32Platform* TWin32Platform::Create(const char* commandLine, bool severalInstances,
                                       int showCommand, HINSTANCE instance) {
    // The product wraps in unsigned 32 bits before the modulo, so the seed lies in 0..104728; for
    // example, a clock of 1000 gives 8,627,000 % 104729 = 39,222.
    CrtSrand(timeGetTime() * 8627u % 104729u);
    return new TWin32Platform(commandLine, severalInstances, showCommand, instance);
}

TWin32Platform::TWin32Platform(const char* commandLine, bool severalInstances, int showCommand,
                               HINSTANCE instance)
    : mCommandLine(commandLine != nullptr ? commandLine : ""),
      mShowCommand(showCommand),
      mInstance(instance) {
    // Read here and again in CreateMainWindow, so a change of the setting in between takes effect
    // for the window.
    mUnicodeMode = IsEnabled(settingkey::kUtf8Mode);
    // The 1 ms timer period is ended by Shutdown, and by TakeInstanceLock before it exits the
    // process.
    timeBeginPeriod(1);
    mScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    mScreenHeight = GetSystemMetrics(SM_CYSCREEN);

    // Made before the instance lock is taken, which is why TakeInstanceLock deletes it before
    // ending the process.
    mWindowManager.store(windowsystemhooks::CreateWindowManager());
    mAssetManager = std::make_unique<TAssetManager>();
    mStringTable = std::make_unique<TStringTable>();

    // Must run before TakeInstanceLock: it sets mInstanceName and gClassName, which the lock name
    // and the window search use.
    ReadFolders();
    TakeInstanceLock(severalInstances);

    // When the module path could not be read, the program folder is empty and this becomes
    // "assets/" relative to the current directory.
    mAssetPath = mProgramFolder + "assets/";
    mStartTime = timeGetTime();
    // All three data folders start as the program folder; SetWorkingDirectory may replace them.
    mUserDataFolder = mProgramFolder;
    mCommonDataFolder = mProgramFolder;
    mDesktopFolder = mProgramFolder;

    ReadVersionData();
    // Started last; until a display and window manager exist, every turn answers the idle wait.
    StartWorker();
}

TWin32Platform::~TWin32Platform() {
    // The worker goes first because it reads the display and the window manager deleted below.
    StopWorker();
    DeletePlatformData();
    DeleteVecDraw();
    DeleteSoundManager();
    DeleteWindowManager();
}

void TWin32Platform::ReadFolders() {
    char buffer[MAX_PATH];
    UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    // A failed or truncated read leaves the folder empty.
    mSystemFolder = length > 0 && length < MAX_PATH ? str(buffer) : str();

    DWORD pathLength = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    mProgramPath = pathLength > 0 && pathLength < MAX_PATH ? str(buffer) : str();
    unsigned slash = mProgramPath.FindChar('/', str::kBackward);
    // The folder keeps its trailing '/': "C:/Game/run.exe" gives "C:/Game/"; with no '/' it is
    // empty.
    mProgramFolder = slash != str::npos ? mProgramPath.Substring(0, slash + 1) : str();

    DWORD current = GetCurrentDirectoryA(MAX_PATH, buffer);
    // Recorded before the current directory moves to the program folder.
    mStartupDirectory = current > 0 && current < MAX_PATH ? ShortPath(str(buffer)) : str();
    if (mProgramFolder.Length() > 0) {
        SetCurrentDirectoryA(mProgramFolder.c_str());
    }

    // The instance name: the program's short path, upper-cased, without "/" and ":".
    str shortPath = ShortPath(mProgramPath);
    std::string name;
    for (const char* c = shortPath.c_str(); *c != '\0'; ++c) {
        // For example, "c:\game\run.exe" gives "CGAMERUN.EXE".
        if (*c != '/' && *c != ':' && *c != '\\') {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
    }
    mInstanceName = str(name.c_str());
    // Global so that a second start, which computes the same name from the same path, can find the
    // first start's window with FindWindowA.
    gClassName = mInstanceName + "_WNDCLASS";
}

void TWin32Platform::TakeInstanceLock(bool severalInstances) {
    // No lock is taken, so mInstanceLock stays null and CreateMainWindow installs no knock
    // handler.
    if (severalInstances) {
        return;
    }
    str lockName = mInstanceName + "_MUTEX";
    mInstanceLock = CreateInstanceMutexA(lockName.c_str());
    // ERROR_ALREADY_EXISTS marks a lock held by an earlier start; any other value means this start
    // goes on.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return;
    }
    HWND first = FindWindowA(gClassName.c_str(), nullptr);
    if (first != nullptr) {
        SetForegroundWindow(first);
        ShowWindow(first, SW_SHOWNORMAL);
    } else {
        // The first start's window belongs to another process: the holder of the lock is asked
        // to bring it to the front itself.
        KnockOnInstanceA(lockName.c_str());
    }
    // What the construction has made so far goes before the process ends (a test's exit handler
    // may unwind instead of ending it).
    CloseHandle(mInstanceLock);
    mInstanceLock = nullptr;
    DeleteWindowManager();
    timeEndPeriod(1);
    // The constructor never returns on this path.
    ExitProcess(0);
}

void TWin32Platform::ReadVersionData() {
    const char* path = mProgramPath.c_str();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    // Size 0 means no version resource; the title then takes the fixed fallback below.
    if (size > 0) {
        std::unique_ptr<char[]> block(new char[size]);
        if (GetFileVersionInfoA(path, handle, size, block.get())) {
            void* data = nullptr;
            UINT length = 0;
            if (VerQueryValueA(block.get(), "\\", &data, &length) && data != nullptr) {
                const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
                mVersion =
                    str::Format("%d.%d.%d.%d", static_cast<int>(fixed->dwFileVersionMS >> 16),
                                static_cast<int>(fixed->dwFileVersionMS & 0xFFFF),
                                static_cast<int>(fixed->dwFileVersionLS >> 16),
                                static_cast<int>(fixed->dwFileVersionLS & 0xFFFF));
            }
            // Only the string block of that single language and code page is read.
            if (VerQueryValueA(block.get(), "\\StringFileInfo\\040904b0\\ProductName", &data,
                               &length) &&
                data != nullptr) {
                const char* product = static_cast<const char*>(data);
                // Leading white space of the product name is skipped.
                while (*product != '\0' && std::isspace(static_cast<unsigned char>(*product))) {
                    ++product;
                }
                // The product name is passed as the fallback for the configured game name.
                mTitle = TPlatform::GetConfig(settingkey::kGameName, product);
            }
            if (VerQueryValueA(block.get(), "\\StringFileInfo\\040904b0\\InternalName", &data,
                               &length) &&
                data != nullptr) {
                mBuildTag = static_cast<const char*>(data);
            }
        }
    }
    // Applies when no product name was read or the lookup answered an empty text.
    if (mTitle.Length() == 0) {
        mTitle = TPlatform::GetConfig(settingkey::kGameName, "Corvane Application");
    }
}

bool TWin32Platform::IsHostedMode() const {
    return commandline::HasOption(mCommandLine.c_str(), "-pq=");
}

str TWin32Platform::GetClassName() {
    return gClassName;
}

void TWin32Platform::PublishBuildTag() {
    TPlatform::SetConfig(settingkey::kBuildTag, mBuildTag);
}

void TWin32Platform::SetWorkingDirectory(const str& title) {
    // Embedded without hosted mode, the folders keep their program-folder values.
    if (!mEmbedded || IsHostedMode()) {
        char buffer[MAX_PATH];
        // The helper answers 0 on success; the buffer is used only then.
        if (::GetUserDataFolder(false, title.c_str(), buffer, MAX_PATH) == 0) {
            mUserDataFolder = buffer;
        } else {
            mUserDataFolder = str();  // could not be made: no log file, no "user:" files
        }
        if (::GetUserDataFolder(true, title.c_str(), buffer, MAX_PATH) == 0) {
            mCommonDataFolder = buffer;
        } else {
            // Falls back to the user folder, which may itself be empty.
            mCommonDataFolder = mUserDataFolder;
        }
        if (::GetDesktopFolder(buffer, MAX_PATH) == 0) {
            mDesktopFolder = buffer;
        } else {
            mDesktopFolder = mUserDataFolder;
        }
    }
    // Both branches lose one trailing slash here: "C:/Game/" becomes "C:/Game". The desktop folder
    // keeps its slash.
    mUserDataFolder = WithoutTrailingSlash(mUserDataFolder);
    mCommonDataFolder = WithoutTrailingSlash(mCommonDataFolder);

    // Runs after the folders are settled and overrides the move to the program folder made in
    // ReadFolders.
    if (commandline::HasOption(mCommandLine.c_str(), "-wd=")) {
        str folder = commandline::WorkingDirectory(mCommandLine.c_str());
        LogPrintf("Switching current directory to: %s", folder.c_str());
        SetCurrentDirectoryA(folder.c_str());
    }
}

void TWin32Platform::CreateMainWindow(void* application) {
    mUnicodeMode = IsEnabled(settingkey::kUtf8Mode);

    HICON icon = LoadIconA(mInstance, MAKEINTRESOURCEA(kIconResource));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    auto brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (mUnicodeMode) {
        std::u16string className = port::Utf8ToUtf16(gClassName.c_str());
        // The 4 extra window bytes hold the value at index 0 written below; the UTF-16 name lives
        // until the end of this branch.
        WNDCLASSW windowClass{CS_HREDRAW | CS_VREDRAW,
                              &TWin32Platform::WindowProc,
                              0,
                              4,
                              mInstance,
                              icon,
                              arrow,
                              brush,
                              nullptr,
                              reinterpret_cast<const WCHAR*>(className.c_str())};
        RegisterClassW(&windowClass);
    } else {
        WNDCLASSA windowClass{CS_HREDRAW | CS_VREDRAW,
                              &TWin32Platform::WindowProc,
                              0,
                              4,
                              mInstance,
                              icon,
                              arrow,
                              brush,
                              nullptr,
                              gClassName.c_str()};
        RegisterClassA(&windowClass);
    }

    // A host window that was set but no longer exists ends the process with code -1.
    if (mHostWindow != nullptr && !IsWindow(mHostWindow)) {
        LogPrintf("Error: mExternalWindowParent is lost, exiting!");
        ExitProcess(static_cast<UINT>(-1));
    }

    DWORD exStyle = WS_EX_APPWINDOW;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    // Inside a host the window is a visible child, without a caption or an application-window
    // style.
    if (mHostWindow != nullptr) {
        exStyle = 0;
        style = WS_CHILD | WS_VISIBLE;
    }
    if (mUnicodeMode) {
        std::u16string className = port::Utf8ToUtf16(gClassName.c_str());
        std::u16string title = port::Utf8ToUtf16("Brisvel");
        mMainWindow = CreateWindowExW(exStyle, reinterpret_cast<const WCHAR*>(className.c_str()),
                                      reinterpret_cast<const WCHAR*>(title.c_str()), style, 0, 0,
                                      480, 360, mHostWindow, nullptr, mInstance, nullptr);
    } else {
        mMainWindow = CreateWindowExA(exStyle, gClassName.c_str(), "Brisvel", style, 0, 0, 480, 360,
                                      mHostWindow, nullptr, mInstance, nullptr);
    }

    // A second start's knock arrives on the lock's own thread: the window hears of it through
    // its queue. Inside a host page the host decides what is in front.
    if (mInstanceLock != nullptr && mHostWindow == nullptr) {
        HWND window = mMainWindow;
        // The lambda copies the handle and only posts, so the main thread handles the knock
        // through its message queue.
        SetInstanceKnockHandler(mInstanceLock,
                                [window] { PostMessageA(window, kShowForSecondStart, 0, 0); });
    }
    // Null when the window is top-level.
    mHostParent = GetParent(mMainWindow);
    // The handle is written as a decimal int.
    TPlatform::SetConfig(
        "hwnd", str::Format("%d", static_cast<int>(reinterpret_cast<intptr_t>(mMainWindow))));

    if (commandline::HasOption(mCommandLine.c_str(), "--axtest")) {
        RECT client{};
        GetClientRect(mMainWindow, &client);
        SetWindowPos(mMainWindow, nullptr, 0, 0, 960 - (client.right - client.left),
                     720 - (client.bottom - client.top), SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(mMainWindow, SW_SHOWNORMAL);
    }

    HMENU menu = GetSystemMenu(mMainWindow, FALSE);
    if (menu != nullptr) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STATE;
        item.fState = MFS_GRAYED | MFS_DISABLED;
        // The size command is greyed and disabled by command id; the loop then does the same to
        // the first four items by position, whichever they are.
        SetMenuItemInfoA(menu, static_cast<UINT>(SC_SIZE), FALSE, &item);
        for (UINT position = 0; position < 4; ++position) {
            SetMenuItemInfoA(menu, position, TRUE, &item);
        }
    }

    if (mUnicodeMode) {
        // Set only now, so messages sent during creation find 0 and get the default handling.
        SetWindowLongW(mMainWindow, 0, reinterpret_cast<LONG_PTR>(application));
    } else {
        SetWindowLongA(mMainWindow, 0, reinterpret_cast<LONG_PTR>(application));
    }
    SetActiveWindow(mMainWindow);
}

void TWin32Platform::StartWorker() {
    // Cleared before the thread exists, so its first check runs a turn.
    mWorkerStop.store(false);
    mWorker = std::thread([this] { WorkerLoop(); });
    // The worker's priority (time-critical) is accepted and ignored here.
}

void TWin32Platform::WorkerLoop() {
    // The lock is held only while waiting; the turn runs unlocked so a stop never waits on a
    // cursor draw.
    std::unique_lock<std::mutex> lock(mWorkerMutex);
    while (!mWorkerStop.load()) {
        lock.unlock();
        DWORD wait = WorkerTurn();
        lock.lock();
        // The predicate rechecks the stop flag, so a stop set before the wait begins is not missed
        // and the sleep ends at once on notify.
        mWorkerWake.wait_for(lock, std::chrono::milliseconds(wait),
                             [this] { return mWorkerStop.load(); });
    }
}

DWORD TWin32Platform::WorkerTurn() {
    TPlatformData* display = mDisplay.load();
    TWindowManager* manager = mWindowManager.load();
    // Idle when there is no display, it is not ready, there is no window manager, or drawing is
    // suspended.
    if (display == nullptr || !display->IsReady() || manager == nullptr ||
        windowsystemhooks::IsDrawingSuspended(manager)) {
        return gWaitIdle.load();
    }
    POINT drawn = gCursorDraw.load()(*this);
    // x == -1 means nothing was drawn.
    return drawn.x != -1 ? kWaitAfterDraw : gWaitIdle.load();
}

void TWin32Platform::StopWorker() {
    // Not joinable when the worker never started or was already stopped, so a second call returns
    // here.
    if (!mWorker.joinable()) {
        return;
    }
    {
        // Set under the mutex so the worker cannot check the flag and then start waiting after the
        // notify.
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        mWorkerStop.store(true);
    }
    mWorkerWake.notify_all();
    mWorker.join();
}

void TWin32Platform::Shutdown() {
    // Ends the 1 ms period begun by the constructor.
    timeEndPeriod(1);
    StopWorker();
    if (mInstanceLock != nullptr) {
        CloseHandle(mInstanceLock);
        mInstanceLock = nullptr;
    }
    // A host-owned window that is the host window itself is left alone.
    if (mMainWindow != nullptr && !(mOwnWindowHost && mMainWindow == mHostWindow) &&
        IsWindow(mMainWindow)) {
        // Zeroed first so the procedure finds no application during the destroy messages.
        SetWindowLongA(mMainWindow, 0, 0);
        DestroyWindow(mMainWindow);
    }
    mMainWindow = nullptr;
    mTitle = str();
    mVersion = str();
    mBuildTag = str();
}

void TWin32Platform::DeleteAssetManager() {
    mAssetManager.reset();
}

void TWin32Platform::DeleteWindowManager() {
    // Taken out of the pointer first, so readers see null before the manager is deleted.
    TWindowManager* manager = mWindowManager.exchange(nullptr);
    windowsystemhooks::DeleteWindowManager(manager);
}

void TWin32Platform::DeleteStringTable() {
    mStringTable.reset();
}

TSoundManager* TWin32Platform::EnsureSoundManager() {
    // Made on the first call; later calls answer the same object.
    if (mSoundManager.load() == nullptr) {
        mSoundManager.store(new TSoundManager);
    }
    return mSoundManager.load();
}

void TWin32Platform::DeleteSoundManager() {
    // Out of reach before it goes: its worker may ask for it until the destructor stops it.
    delete mSoundManager.exchange(nullptr);
}

void TWin32Platform::SetVecDraw(std::unique_ptr<TBvMiniVecDraw> draw) {
    mVecDraw = std::move(draw);
}

void TWin32Platform::DeleteVecDraw() {
    mVecDraw.reset();
}

TVecFontCache& TWin32Platform::GetFontCache() {
    // Made on first use and kept until the platform goes.
    if (mFontCache == nullptr) mFontCache = std::make_unique<TVecFontCache>();
    return *mFontCache;
}

void TWin32Platform::SetPlatformData(std::unique_ptr<TPlatformData> display) {
    // The new display is published first, then the previous one, if any, is deleted.
    delete mDisplay.exchange(display.release());
}

void TWin32Platform::DeletePlatformData() {
    // The cursor images' data belongs to the display: they go first.
    mMainWindowState.cursorImage.reset();
    mMainWindowState.systemCursorImage.reset();
    // Null is published before the old display is deleted.
    delete mDisplay.exchange(nullptr);
}

void TWin32Platform::SetScale(float x, float y) {
    mScaleX.store(x);
    mScaleY.store(y);
}

void TWin32Platform::ApplySetting(const str& key, const str& value) {
    if (key == settingkey::kVsync) {
        // Any nonzero number turns the vertical sync on.
        mVerticalSync = value.ToInt() != 0;
    } else if (key == settingkey::kMemoryMax) {
        // For example, "512" passes "__MEMORYMAX__=512" to SetLogFile.
        str note = str::Format("__MEMORYMAX__=%d", value.ToInt());
        SetLogFile(note.c_str());
    } else if (key == settingkey::kViewportScale) {
        // Only the x scale changes; y keeps its value.
        mScaleX.store(value.ToFloat());
    }
}
