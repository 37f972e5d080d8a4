// THiscore (the window type "HiscoreWindow"): the hiscore screen. It shows the player's local
// score table of the current game mode, or one category of the service's table ten rows at a
// time, switches game mode, category and page, shows the progress and the errors of the online
// requests, and opens the score submission dialog (hiscoresubmit.h). Its data come from the game
// settings' hiscore client; the screen script ("scripts/hiscores.lua") makes the children and
// this window finds them by name, skipping any that is missing.
//
// States: 0 the local table, 1 waiting for the categories, 2 waiting for a category's scores,
// 3 unused, 4 the service's table, 5 an error. "view" runs 1 → 2 → 4; a failure leads to 5.
//
// Lua globals bound in the window script while the window lives: "GetState" (the state; called
// with an argument it passes the call on to the "GetState" it replaced, the game state's, so
// GetState(key) keeps working while the screen is open), "ScoreAvailable", "UpdateText" and
// "LaunchPrivacyPolicy" (which stays bound: it needs no window). The destructor undoes only what
// is still this window's: an older window's destruction leaves a newer one's globals, and
// "GetState" gets its replaced value back. The script supplies "UpdateButtons()", which this
// window runs after each change.
//
// Settings: "hiscorelocal" (only local tables) and "hiscoreanon" (anonymous scores).
//
// Main thread only, like every window.
#pragma once

#include <memory>

#include "foundation/str.h"
#include "math/rect.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"
#include "ui/window.h"
#include "ui/windowref.h"

class TBvHiscores;
class TLuaBindings;
class TText;

class THiscore : public TWindow {
public:
    enum State {
        kLocal = 0,
        kWaitingForCategories = 1,
        kWaitingForScores = 2,
        kServerText = 3,
        kOnline = 4,
        kError = 5,
    };
    // The submit result.
    enum { kNoSubmission = 0, kEntered = 1, kNotQualified = 2 };
    static constexpr int kRows = 10;
    static constexpr uint32_t kPollInterval = 20;

    THiscore();
    ~THiscore() override;

    const char* GetClassName() const override { return "THiscore"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    void PostInit(TWindowStyle& style) override;
    // Button presses by name; see hiscorewindow.cpp for which are consumed.
    bool OnMessage(TMessage* message) override;
    // Polls the client while a request of states 1 and 2 runs; always goes on.
    bool OnTimer() override;
    // (0, 0, 800, 600); false for a null rectangle.
    virtual bool GetDefaultRect(TRect* rect) const;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    int GetState() const { return mState; }
    int GetSubmitResult() const { return mSubmitResult; }
    int GetCategory() const { return mCategory; }
    int GetScrollOffset() const { return mScrollOffset; }
    const str& GetErrorText() const { return mErrorText; }

    // What a finished submission does to its owner: back to waiting for the categories, with
    // the result to show.
    void OnSubmitted(bool entered);
    // Hides every row and message, then shows what the state calls for.
    void UpdateText();
    // Runs the script's "UpdateButtons();".
    void UpdateButtons();
    // Whether the player has an unsubmitted local score in the current game mode.
    bool ScoreAvailable();

private:
    void HideAll();
    void FillTable();
    // Shrinks the name text from size 20 down until its laid-out text lies inside it.
    static void ShrinkToFit(TText* text);
    void OpenSubmitDialog();
    void RequestScores();
    int LuaGetState(lua_State* L);

    int mState = kLocal;
    int mSubmitResult = kNoSubmission;
    TBvHiscores* mClient = nullptr;
    str mErrorText;
    int mCategory = 0;
    int mScrollOffset = 0;
    TWindowRef mNames[kRows];
    TWindowRef mScores[kRows];
    TWindowRef mRanks[kRows];
    TWindowRef mMarkers[kRows];
    TWindowRef mGameModeLabel;

    std::unique_ptr<TLuaBindings> mBindings;
    std::weak_ptr<lua_State*> mScriptState;
    int mGetStateRef = LUA_NOREF;
    // The "GetState" this window's binding replaced (often the game state's), kept in the
    // registry.
    int mReplacedGetState = LUA_NOREF;
};

// The privacy-policy page of the service at the address: its scheme and host (with the port)
// followed by "/privacypolicy.html"; empty for an address without "://".
str PrivacyPolicyAddress(const str& serviceAddress);
