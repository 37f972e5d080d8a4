/*
 * Runs the hiscore screen as a state machine over the settings' hiscore client. Button presses in
 * OnMessage change game mode, category, page or state and start requests; OnTimer polls the client
 * in the two waiting states and moves on to the service's table or the error state. Each change
 * ends in UpdateText, which hides everything and shows what the state calls for, and
 * UpdateButtons, which lets the script redo its buttons. PostInit finds the row children once. The
 * constructor swaps its own GetState into the window script and keeps the old one in the registry
 * for forwarding and restoring.
 */
#include "screens/hiscorewindow.h"

#include <string>
#include <string_view>

#include "foundation/prefs/stringtable.h"
#include "online/bvhiscores.h"
#include "platform/platform.h"
#include "platform/text/textlayout.h"
#include "screens/gamesettings.h"
#include "screens/hiscoresubmit.h"
#include "screens/scriptaccess.h"
#include "screens/windowshow.h"
#include "script/luabinding.h"
#include "ui/image.h"
#include "ui/message.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

// Hidden by HideAll beside the rows, each when the script made it.
const char* const kMessageWindows[] = {
    "eligible",
    "eligibleasterisk",
    "server",
    "error",
    "info",
    "category",
    "local",
    "global",
    "topplayers",
    "congratulations",
    "dnq",
    "yourrank",
    // Says so when the table shown has no entry (a new player's own table is empty).
    "emptytable",
    "yourrankglobalinfo",
    "rankvalue",
    "scrollup",
    "scrolldown",
};

// The step of one scroll press, and the rows a page shows when deciding whether more lie below.
constexpr int kPageRows = THiscore::kRows;
// The service's table scrolls until its last five entries stand at the top of the page.
constexpr int kLastPageRows = 5;
constexpr int kLargestNameSize = 20;
constexpr int kTextBuffer = 64;
constexpr int kWindowErrorBuffer = 512;

// The string table's text for the label with its argument; empty without a platform or a string
// table.
str HiscoreText(const str& label, const str& argument = str()) {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform != nullptr ? platform->GetStringTable() : nullptr;
    return table != nullptr ? table->GetString(label, argument) : str();
}

void Redraw() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}

// Does nothing without settings, a client or a platform, or when the service address has no
// scheme.
void LaunchPrivacyPolicy() {
    GGameSettings* settings = GGameSettings::Get();
    TPlatform* platform = TPlatform::GetInstance();
    if (settings == nullptr || settings->hiscores == nullptr || platform == nullptr) return;
    const str page = PrivacyPolicyAddress(settings->hiscores->GetServerAddress());
    if (page.Length() != 0) platform->OpenURL(page);
}

}  // namespace

str PrivacyPolicyAddress(const str& serviceAddress) {
    const std::string_view address(serviceAddress.c_str(), serviceAddress.Length());
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return str();
    const size_t path = address.find_first_of("/?#", scheme + 3);
    const std::string site(address.substr(0, path));
    return str((site + "/privacypolicy.html").c_str());
}

THiscore::THiscore() {
    if (GGameSettings* settings = GGameSettings::Get()) mClient = settings->hiscores.get();
    TWindowScript* script = GameWindowScript();
    mBindings = std::make_unique<TLuaBindings>(script);
    if (script == nullptr) return;
    mScriptState = script->GetLiveState();
    lua_State* L = script->GetState();
    // The global GetState is read raw, past any metatable, and pinned in the registry before the
    // binding overwrites it, so LuaGetState can forward to it and the destructor can put it back.
    lua_pushstring(L, "GetState");
    lua_rawget(L, LUA_GLOBALSINDEX);
    mReplacedGetState = luaL_ref(L, LUA_REGISTRYINDEX);
    // The returned reference later tells whether the global GetState still holds this window's
    // binding.
    mGetStateRef = LuaBindStackMember(L, "GetState", this, &THiscore::LuaGetState);
    mBindings->Bind("ScoreAvailable", this, &THiscore::ScoreAvailable);
    mBindings->Bind("UpdateText", this, &THiscore::UpdateText);
    // Needs no window: it stays bound after this one goes.
    luaL_unref(L, LUA_REGISTRYINDEX,
               LuaBindFunction(L, "LaunchPrivacyPolicy", &LaunchPrivacyPolicy));
}

THiscore::~THiscore() {
    mBindings->UnbindAllIfOwn();
    // The script state may end before this window; when it is gone or holds a null state, nothing
    // in Lua is touched.
    std::shared_ptr<lua_State*> state = mScriptState.lock();
    if (!state || *state == nullptr) return;
    lua_State* L = *state;
    const bool own = LuaGlobalHoldsBinding(L, "GetState", mGetStateRef);
    LuaUnbindIfOwn(L, "GetState", mGetStateRef);
    // Only when GetState was still this window's is the replaced function put back; a newer
    // window's GetState stays.
    if (own) {
        lua_pushstring(L, "GetState");
        lua_rawgeti(L, LUA_REGISTRYINDEX, mReplacedGetState);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    // The registry slot of the replaced function is released whether or not it was restored.
    luaL_unref(L, LUA_REGISTRYINDEX, mReplacedGetState);
}

void* THiscore::Create() {
    return static_cast<TWindow*>(new THiscore);
}

bool THiscore::GetDefaultRect(TRect* rect) const {
    if (rect == nullptr) return false;
    *rect = TRect{0, 0, GGameSettings::kScreenWidth, GGameSettings::kScreenHeight};
    return true;
}

int THiscore::LuaGetState(lua_State* L) {
    const int arguments = lua_gettop(L);
    // With arguments, the replaced function is moved below them at index 1 and called with all of
    // them; as the stack then holds only its results, lua_gettop counts what is returned. Without
    // arguments, or with no replaced function, the answer is the screen's state number.
    if (arguments > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, mReplacedGetState);
        if (!lua_isnil(L, -1)) {
            lua_insert(L, 1);
            lua_call(L, arguments, LUA_MULTRET);
            return lua_gettop(L);
        }
        // Drops the nil pushed by the registry read, so the arguments are left as they were.
        lua_pop(L, 1);
    }
    lua_pushnumber(L, mState);
    return 1;
}

void THiscore::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    // The timer runs from the start; OnTimer does nothing outside states 1 and 2.
    SetTimer(kPollInterval, true, true, false);
    // Layout names count rows from 1: row 0 uses "name1", "score1", the text named "1" and the
    // image "p1_1"; a missing or mistyped child leaves an empty reference.
    for (int i = 0; i < kRows; ++i) {
        mNames[i].Reset(CastTo<TText>(FindChild(str::Format("name%d", i + 1))));
        mScores[i].Reset(CastTo<TText>(FindChild(str::Format("score%d", i + 1))));
        mRanks[i].Reset(CastTo<TText>(FindChild(str::Format("%d", i + 1))));
        mMarkers[i].Reset(CastTo<TImage>(FindChild(str::Format("p1_%d", i + 1))));
    }
    // With only local tables the right panels are never shown (see UpdateText), and the left panel
    // is moved 130 to the right.
    if (IsEnabled("hiscorelocal")) {
        if (TWindow* panel = FindChild("leftpanel")) {
            // The panel's screen position, given as its place in the parent.
            const TRect rect = panel->GetScreenRect();
            panel->MoveTo(rect.left + 130, rect.top);
        }
    }
    mGameModeLabel.Reset(CastTo<TText>(FindChild("gamemode")));
    // Fills the screen for the starting local state, then lets the script set its buttons.
    UpdateText();
    UpdateButtons();
}

void THiscore::HideAll() {
    for (int i = 0; i < kRows; ++i) {
        SetShown(mNames[i].Get(), false);
        SetShown(mScores[i].Get(), false);
        SetShown(mRanks[i].Get(), false);
        SetShown(mMarkers[i].Get(), false);
    }
    for (const char* name : kMessageWindows)
        SetShown(FindChild(name), false);
}

void THiscore::UpdateText() {
    HideAll();
    const bool localOnly = IsEnabled("hiscorelocal");
    if (auto* label = static_cast<TText*>(mGameModeLabel.Get())) {
        GGameSettings* settings = GGameSettings::Get();
        // Without settings the mode is -1; it and any mode but 0 and 1 leave the label empty.
        const int mode = settings != nullptr ? settings->gameMode : -1;
        label->SetText(mode == 0   ? HiscoreText("gamemode1")
                       : mode == 1 ? HiscoreText("gamemode2")
                                   : str());
    }
    // The large right panel goes with the local table, the small one with every other state;
    // neither shows with only local tables.
    SetShown(FindChild("rightpanel"), !localOnly && mState == kLocal);
    SetShown(FindChild("rightpanelsmall"), !localOnly && mState != kLocal);

    // Only the two table states fill rows; the waiting and error states show only their messages.
    if (mState == kLocal || mState == kOnline) FillTable();
    if (mState == kLocal) {
        if (ScoreAvailable()) {
            SetShown(FindChild("eligible"), true);
            SetShown(FindChild("eligibleasterisk"), true);
        }
        SetShown(FindChild("info"), true);
    }
    if (mState == kOnline) {
        if (auto* category = CastTo<TText>(FindChild("category"))) {
            SetShown(category, true);
            char name[kTextBuffer];
            if (mClient != nullptr && mClient->GetCategoryName(mCategory, name, sizeof name))
                category->SetText(name);
        }
        TWindow* globalInfo = FindChild("yourrankglobalinfo");
        SetShown(globalInfo, true);
        int rank = 0;
        // The general rank info shows only when there is no submission result and the player has
        // no entry in the service's table; with an entry its rank is shown, beside any
        // congratulations or "dnq".
        const bool found = mClient != nullptr && mClient->GetUserEntry(TBvHiscores::kServiceEntry,
                                                                       nullptr, &rank, nullptr, 0);
        if (mSubmitResult == kEntered) {
            SetShown(FindChild("congratulations"), true);
            SetShown(globalInfo, false);
        } else if (mSubmitResult == kNotQualified) {
            SetShown(FindChild("dnq"), true);
            SetShown(globalInfo, false);
        }
        if (found) {
            if (auto* yourRank = CastTo<TText>(FindChild("yourrank"))) {
                SetShown(yourRank, true);
                yourRank->SetText(HiscoreText("yourrank", str::Format("%d", rank)));
            }
            SetShown(globalInfo, false);
        }
    }
    if (mState == kWaitingForCategories || mState == kWaitingForScores || mState == kServerText)
        SetShown(FindChild("server"), true);
    if (mState == kError) {
        if (auto* error = CastTo<TText>(FindChild("error"))) {
            SetShown(error, true);
            error->SetText(mErrorText);
        }
    }
    // Only-local mode takes the eligibility notes and the info back even in the local state.
    if (localOnly) {
        SetShown(FindChild("info"), false);
        SetShown(FindChild("eligible"), false);
        SetShown(FindChild("eligibleasterisk"), false);
    }
}

void THiscore::FillTable() {
    const bool localOnly = IsEnabled("hiscorelocal");
    int count = 0;
    if (mState == kOnline) {
        count = mClient != nullptr ? mClient->GetNumScores(false) : 0;
        if (!localOnly) SetShown(FindChild("global"), true);
        // Clamps the offset so the page starts no later than five entries before the end: with 23
        // entries, 20 becomes 18, and "scrolldown" hides since 18 + 10 is not below 23. With fewer
        // than five entries the bound is negative and the next line makes it 0.
        if (mScrollOffset > count - kLastPageRows) mScrollOffset = count - kLastPageRows;
        if (mScrollOffset < 0) mScrollOffset = 0;
        SetShown(FindChild("scrollup"), mScrollOffset > 0);
        SetShown(FindChild("scrolldown"), mScrollOffset + kPageRows < count);
    } else {
        count = mClient != nullptr ? mClient->GetNumScores(true) : 0;
        SetShown(FindChild(localOnly ? "topplayers" : "local"), true);
        SetShown(FindChild("scrollup"), false);
        SetShown(FindChild("scrolldown"), false);
        // The local table always starts at its first entry and does not scroll.
        mScrollOffset = 0;
    }
    // Picks the client's local table in the entry calls, matching GetNumScores(true) above.
    const bool local = mState != kOnline;
    const bool markers = !localOnly && !IsEnabled("hiscoreanon");
    // Stops at ten rows or at the last entry; count is above 0 only with a client, so mClient is
    // non-null inside the loop.
    for (int row = 0; row < kRows && mScrollOffset + row < count; ++row) {
        int rank = 0;
        int score = 0;
        uint8_t anonymous = 0;
        char name[kTextBuffer] = "";
        char data[kTextBuffer] = "";
        // An entry the client cannot give leaves its row hidden, and the later rows go on.
        if (!mClient->GetScoreEntry(local, mScrollOffset + row, &rank, name, sizeof name,
                                    &anonymous, &score, data, sizeof data))
            continue;
        if (auto* text = static_cast<TText*>(mNames[row].Get())) {
            SetShown(text, true);
            text->SetText(name);
            ShrinkToFit(text);
        }
        if (auto* text = static_cast<TText*>(mScores[row].Get())) {
            text->SetText(str::Format("%d", score));
            SetShown(text, true);
        }
        if (auto* text = static_cast<TText*>(mRanks[row].Get())) {
            SetShown(text, true);
            text->SetText(str::Format("%d.", rank));
        }
        // The marker goes only with non-anonymous entries, and never with only local tables or
        // with "hiscoreanon" set.
        if (anonymous == 0 && markers) SetShown(mMarkers[row].Get(), true);
    }
    if (count <= 0) SetShown(FindChild("emptytable"), true);
}

void THiscore::ShrinkToFit(TText* text) {
    TTextLayout* layout = text->GetLayout();
    if (layout == nullptr) return;
    // Fits when the laid-out text ends left of the right edge and lies vertically inside the
    // window.
    const auto fits = [text] {
        TRect bounds;
        text->GetTextBounds(bounds);
        return bounds.right < text->GetWidth() && bounds.top >= 0 &&
               bounds.bottom <= text->GetHeight();
    };
    // The first check runs at the text's current size, so a name that fits is left alone;
    // otherwise sizes 19, 18 and so on are set until it fits, down to 1 at the least.
    for (int size = kLargestNameSize; size > 1 && !fits();) {
        --size;
        layout->SetFontSize(size);
    }
}

bool THiscore::ScoreAvailable() {
    return mClient != nullptr &&
           mClient->GetUserEntry(TBvHiscores::kLocalEntry, nullptr, nullptr, nullptr, 0);
}

void THiscore::UpdateButtons() {
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString("UpdateButtons();");
}

void THiscore::RequestScores() {
    if (mClient != nullptr) mClient->RequestScores(mCategory);
}

bool THiscore::OnMessage(TMessage* message) {
    if (message->GetType() != TMessage::kButtonPress) return false;
    const str& name = message->GetName();
    if (name == "gamemodeleft" || name == "gamemoderight") {
        // Game-mode presses are ignored, and not consumed, while a request runs or after an error.
        if (mState != kLocal && mState != kOnline) return false;
        GGameSettings* settings = GGameSettings::Get();
        if (settings != nullptr) {
            int mode = settings->gameMode + (name == "gamemodeleft" ? -1 : 1);
            // Wraps between the two modes: left from 0 gives -1, then 1; right from 1 gives 2,
            // then 0.
            if (mode < 0) mode = 1;
            if (mode >= 2) mode = 0;
            settings->SetCurrentGameMode(mode);
        }
        // In the service's table the current category's scores are fetched again for the new mode.
        if (mState == kOnline) {
            mState = kWaitingForScores;
            RequestScores();
        }
        mSubmitResult = kNoSubmission;
        UpdateText();
        UpdateButtons();
        return true;
    }
    if (name == "categoryleft" || name == "categoryright") {
        const int categories = mClient != nullptr ? mClient->GetNumCategories() : 0;
        // Wraps with three categories: left from 0 gives 2, right from 2 gives 0. Unlike game
        // mode, this works in any state and always waits for scores.
        mCategory += name == "categoryleft" ? -1 : 1;
        if (mCategory < 0) mCategory = categories - 1;
        if (mCategory >= categories) mCategory = 0;
        mState = kWaitingForScores;
        RequestScores();
        UpdateText();
        UpdateButtons();
        return true;
    }
    // These presses are handled, but the message is still reported as not consumed.
    if (name == "view") {
        mSubmitResult = kNoSubmission;
        mState = kWaitingForCategories;
        if (mClient != nullptr) mClient->RequestCategoryInformation();
        UpdateText();
        UpdateButtons();
    } else if (name == "viewlocal") {
        mState = kLocal;
        UpdateText();
        UpdateButtons();
    } else if (name == "scrollup" || name == "scrolldown") {
        // FillTable clamps the new offset, and in the local table resets it to 0.
        mScrollOffset += name == "scrollup" ? -kPageRows : kPageRows;
        UpdateText();
    } else if (name == "submit") {
        OpenSubmitDialog();
    }
    return false;
}

void THiscore::OpenSubmitDialog() {
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr || manager->GetScript() == nullptr) return;
    auto* submit = new THiscoreSubmit(this);
    // The pre-fill globals are set in the manager's script before the dialog is pushed and its
    // script runs.
    manager->GetScript()->DoLuaString(submit->GetVariablesText());
    // A dialog the manager refuses is deleted here, which also releases its SubmitToServer
    // binding.
    if (!manager->PushModal(submit)) {
        delete submit;
        return;
    }
    manager->RunScriptFor(submit, "scripts/hiscoresubmit.lua");
    // The dialog starts in entry mode, not sending.
    submit->SwitchModes(false);
}

void THiscore::OnSubmitted(bool entered) {
    // The categories and then the scores are fetched again; the result stays shown until game mode
    // changes or "view" is pressed.
    mState = kWaitingForCategories;
    if (mClient != nullptr) mClient->RequestCategoryInformation();
    mSubmitResult = entered ? kEntered : kNotQualified;
    UpdateText();
    UpdateButtons();
}

bool THiscore::OnTimer() {
    // Other states keep the timer running, so polling resumes as soon as a request starts.
    if ((mState != kWaitingForCategories && mState != kWaitingForScores) || mClient == nullptr)
        return true;
    char error[kWindowErrorBuffer] = "";
    switch (mClient->Poll(error, sizeof error, nullptr)) {
        case TBvHiscores::kFailed:
            mErrorText = error;
            mState = kError;
            UpdateText();
            UpdateButtons();
            Redraw();
            break;
        case TBvHiscores::kDone:
            // The categories' answer at once asks for the current category's scores; only the
            // scores' answer shows the table.
            if (mState == kWaitingForCategories) {
                mState = kWaitingForScores;
                RequestScores();
            } else {
                mState = kOnline;
                UpdateText();
                UpdateButtons();
                Redraw();
            }
            break;
        default:
            break;
    }
    return true;
}
