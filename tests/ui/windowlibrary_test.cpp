// The window library on the program's own window script (the application's, on the headless
// backend with the fake clock): its globals, its helpers, the declarative dialog tables and the
// modal loop, with dialog files registered as memory files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "imagefiles.h"
#include "managerfixture.h"
#include "script/luaobjectwrapper.h"
#include "script/luascript.h"
#include "support/logcapture.h"
#include "ui/image.h"
#include "ui/layeredwindow.h"
#include "ui/modalwindow.h"

namespace uitest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Fixture around the manager's own window script: each test reads and drives that script's Lua
// state, registers dialog files under their names, and at teardown has the live-window and
// live-message counts checked after the base fixture has released everything.
class LibraryTest : public ManagerTest {
protected:
    void SetUp() override {
        // The base setup runs first because the manager it creates is where the script and its Lua
        // state are taken from.
        ManagerTest::SetUp();
        mScript = mManager->GetScript();
        L = mScript->GetState();
    }
    void TearDown() override {
        // Each name is registered again with no data and zero length, which takes back what
        // AddFile registered before the base fixture tears down the manager.
        for (const std::string& name : mFileNames)
            RegisterMemoryFile(name.c_str(), nullptr, 0);
        ManagerTest::TearDown();
        // Checked after the base teardown, so a window or message that a test or the library kept
        // alive shows up here as a nonzero count.
        EXPECT_EQ(TWindow::GetLiveCount(), 0);
        EXPECT_EQ(TMessage::GetLiveCount(), 0);
    }

    // Runs the Lua text as a plain call: its results, or "error: " and the error.
    std::string Run(const std::string& code) { return RunLuaChunk(L, code); }
    // Starts the body as the script's coroutine.
    void Start(const std::string& body) {
        // The chunk returns a function wrapping the body, and that function becomes the coroutine.
        // The body runs until its first wait before this returns, which is why tests read globals
        // straight after Start.
        mScript->DoLuaString(("return function() " + body + " end").c_str());
    }
    std::string Global(const char* name) { return LuaGlobalText(L, name); }
    // The global on top of the stack (for a TLuaFunction to take).
    void PushGlobal(const char* name) {
        // With the name pushed, the table lookup replaces it with the global's value, leaving
        // exactly one value on the stack for the TLuaFunction constructor to take.
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
    }
    // A dialog file, read by the library as "assets/" followed by the name.
    void AddFile(const std::string& name, const std::string& text) {
        // The texts live in a deque because push_back there never moves earlier elements, so each
        // registered pointer stays valid until TearDown.
        mFileTexts.push_back(text);
        mFileNames.push_back(name);
        // The length is passed explicitly, so the registered file is the text's bytes without a
        // terminator.
        RegisterMemoryFile(name.c_str(), mFileTexts.back().data(),
                           static_cast<uint32_t>(mFileTexts.back().size()));
    }
    // One turn of the main loop after the time: posted messages, a frame, the script's task.
    void Turn(uint32_t milliseconds = TWindowManager::kFrameInterval) {
        // The order matters: the fake clock moves first, so timed waits see the new time; then
        // posted messages and a frame are handled; then the script's task is resumed.
        Advance(milliseconds);
        Idle();
        mApp->UpdateTasks();
    }
    // Turns until the global is set (at most a few seconds of the fake clock).
    bool TurnUntilSet(const char* global) {
        // The global is checked before each turn, so one that is already set costs no turn. After
        // the two hundredth turn it gets one last look.
        for (int i = 0; i < 200; ++i) {
            if (Global(global) != "nil") return true;
            Turn();
        }
        return Global(global) != "nil";
    }
    // The window of the name in the top modal.
    TWindow* Find(const char* name) {
        TModalWindow* top = mManager->GetTopModal();
        // With no modal open the answer is null rather than a search of the screen.
        return top != nullptr ? top->FindChild(name, TWindow::kAnyDepth) : nullptr;
    }
    // Hands the script a native message as the window manager would.
    void Queue(int32_t type, const char* name) {
        // The message is created here and handed over. The teardown live-count check expects the
        // script to have released it.
        mScript->QueueMessage(new TMessage(type, name), nullptr);
    }

    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
    std::deque<std::string> mFileTexts;
    std::vector<std::string> mFileNames;
};

// Reads every library global as text from a new script, so nothing the manager or an earlier test
// did can change the values.
TEST_F(LibraryTest, TheGlobalsHoldTheirValues) {
    // A script as it is made, before anything else ran in it.
    TWindowScript fresh;
    // A separate script rather than the fixture's, whose globals the other tests modify.
    lua_State* state = fresh.GetState();
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"LUA_PATH", "?;../?;../../?"},
        {"kHAlignLeft", "0"},
        {"kHAlignCenter", "1"},
        {"kHAlignRight", "2"},
        {"kVAlignTop", "0"},
        {"kVAlignCenter", "4"},
        {"kVAlignBottom", "8"},
        {"kPush", "0"},
        {"kToggle", "1"},
        {"kRadio", "2"},
        {"kAllLayers", "-1"},
        {"kCenter", "80000"},
        {"kMax", "160000"},
        {"kDefault", "128"},
        {"kPushButtonAlignment", "5"},
        {"kRadioButtonAlignment", "4"},
        {"kToggleButtonAlignment", "5"},
        {"kGeneric", "0"},
        {"kCloseWindow", "1"},
        {"kDefaultAction", "2"},
        {"kButtonPress", "3"},
        {"kPressAnyKey", "4"},
        {"kQuitNow", "5"},
        {"kModalClosed", "6"},
        {"kTextEditChanged", "7"},
        {"kCommandOnly", "8"},
        {"kSliderValChanged", "9"},
        {"kSliderMouseUp", "10"},
        {"kSliderPageUp", "11"},
        {"kSliderPageDown", "12"},
        {"kUserMessageBase", "1000"},
        {"kCmdLine", "cmdline"},
        {"kLevel", "level"},
        {"kSubLevel", "sublevel"},
        {"kPause", "pause"},
        {"kMute", "mute"},
        {"kBreakNow", "breaknow"},
        {"kScore", "score"},
        {"kGameMode", "gamemode"},
        {"kGameOver", "gameover"},
        {"kRestartButton", "restartbutton"},
        {"kSystemMode", "systemmode"},
        {"gReturnValue", "nil"},
        {"kCheatMode", "cheatmode"},
        {"kComputerId", "computerid"},
        {"kInstallKey", "installkey"},
        {"kGameName", "gamename"},
        {"kGameVersion", "version"},
        {"kEncryptionKey", "encryptionkey"},
        {"kHiscoreLocalOnly", "hiscorelocal"},
        {"kHiscoreAnonymous", "hiscoreanon"},
        {"gCurID", "100"},
        {"gBeginGroup", "0"},
    };
    // A global that is missing reads as "nil", so a misspelt name fails here with that text.
    for (const Case& c : cases)
        EXPECT_EQ(LuaGlobalText(state, c.name), c.value) << c.name;
    // New empty tables, each its own.
    EXPECT_EQ(RunLuaChunk(
                  state,
                  "local n = 0 local seen = {}\n"
                  "for _, t in ipairs({ idtable, gParent, gCurrentDefaultStyle, gClosedWindows,\n"
                  "                     gCommandQueue, gMessageQueue, gDialogTable }) do\n"
                  "  if type(t) == 'table' and next(t) == nil and not seen[t] then n = n + 1 end\n"
                  "  seen[t] = true\n"
                  "end return n"),
              "7");
    // ipairs stops at the first nil, so a missing function ends the count early rather than being
    // skipped. A value that is not a function is not counted. Both cases bring the total below
    // forty.
    EXPECT_EQ(RunLuaChunk(
                  state,
                  "local n = 0 for _, f in ipairs({ Color, FColor, Push, Pop, DoWindow,\n"
                  "  DoDialogCommand, MakeDialog, Creating, SetBeginGroup, BeginGroup, GetTag,\n"
                  "  SetDefaultStyle, SetStyle, AppendStyle, SetFocus, SetDefault, DistributeX,\n"
                  "  DistributeY, WaitForCloseMessage, DoModal, DoMainWindow, ModalReturn,\n"
                  "  DisplaySplash, FlushMessages, WaitForMessage, Yield, ReadFile, CloseWindow,\n"
                  "  CustomCreator, GetString, SetBitmap, PopModal, SwapToModal, DisplayDialog,\n"
                  "  SelectLayer, Group, FitToChildren, Pause, SetState, RegisterHotkey }) do\n"
                  "  if type(f) == 'function' then n = n + 1 end end return n"),
              "40");
}

// Color divides each channel by 255 and makes alpha 1 when it is left out. For example, 51 and 102
// give 0.2 and 0.4. FColor takes its channels as they are.
TEST_F(LibraryTest, ColoursPlacesAndSmallHelpers) {
    EXPECT_EQ(Run("local c = Color(255, 0, 0) return c[1], c[2], c[3], c[4]"), "1, 0, 0, 1");
    EXPECT_EQ(Run("local c = Color(255, 0, 0, 0) return c[1], c[2], c[3], c[4]"), "1, 0, 0, 0");
    EXPECT_EQ(Run("local c = Color(51, 102, 255, 51) return c[1], c[2], c[3], c[4]"),
              "0.2, 0.4, 1, 0.2");
    EXPECT_EQ(Run("local c = FColor(0.5, 0.25, 1) return c[1], c[2], c[3], c[4]"),
              "0.5, 0.25, 1, 1");
    // DistributeX(n) splits gDialogWidth by n + 1: 400 / 4 = 100, giving the points 100, 200 and
    // 300 and nothing at a fourth index.
    EXPECT_EQ(Run("gDialogWidth = 400 local d = DistributeX(3) return d[1], d[2], d[3], d[4]"),
              "100, 200, 300, nil");
    // The divisor is left behind as a global, which is 3 + 1 from the call before.
    EXPECT_EQ(Global("divisor"), "4");
    // With a height of 90 and two points the divisor is 3, so the points are 30 and 60. The global
    // divisor shows 4, not 3.
    EXPECT_EQ(Run("gDialogHeight = 90 local d = DistributeY(2) return d[1], d[2], divisor"),
              "30, 60, 4");
    // Push puts the newest name at index one of gParent and Pop removes it again, so 'b' is on top
    // until the pop and then 'a' is alone.
    EXPECT_EQ(Run("Push('a') Push('b') local top = gParent[1] Pop() return top, gParent[1],\n"
                  "table.getn(gParent)"),
              "b, a, 1");
    EXPECT_EQ(Run("ModalReturn(7) return gReturnValue"), "7");
    // GetString drops the leading '#' whether or not the further arguments are given.
    EXPECT_EQ(Run("return GetString('#plain'), GetString('#x', nil, false)"), "plain, x");
}

TEST_F(LibraryTest, GetTagLooksAtTheTableThenTheDefaultStyleChain) {
    // style sets size 14 and links to base through parent, so lookups fall back to base for font
    // and hidden.
    ASSERT_EQ(Run("base = { font = 'base.mvec', size = 12, hidden = false }\n"
                  "style = { size = 14, parent = base }\n"
                  "SetDefaultStyle(style)"),
              "");
    struct Case {
        const char* expression;
        const char* value;
    };
    // Each expression is checked by its text form. A missing tag reads as "nil".
    const Case cases[] = {
        {"GetTag({ size = 9 }, 'size')", "9"},
        {"GetTag({}, 'size')", "14"},
        {"GetTag({}, 'font')", "base.mvec"},
        // Neither the table nor the chain holds it.
        {"GetTag({}, 'colour')", "nil"},
        // False counts as absent, in the table and in the chain.
        {"GetTag({ size = false }, 'size')", "14"},
        {"GetTag({}, 'hidden')", "nil"},
        // A later call (a third argument) follows the table's own parent, not the default style.
        {"GetTag({ parent = base }, 'font', true)", "base.mvec"},
        {"GetTag({}, 'size', true)", "nil"},
    };
    // Each expression is run as a return so that its one value is what Run gives back.
    for (const Case& c : cases)
        EXPECT_EQ(Run(std::string("return ") + c.expression), c.value) << c.expression;

    // Three styles in a circle: a key none holds ends at the link limit.
    ASSERT_EQ(Run("local a, b, c = { x = 1 }, { y = 2 }, { z = 3 }\n"
                  "a.parent = b b.parent = c c.parent = a SetDefaultStyle(a)"),
              "");
    EXPECT_EQ(Run("return GetTag({}, 'z'), GetTag({}, 'missing')"), "3, nil");
    // AppendStyle puts a style on top of the one in force when it runs.
    EXPECT_EQ(Run("SetDefaultStyle(base) local top = { size = 20 } AppendStyle(top)()\n"
                  "return GetTag({}, 'size'), GetTag({}, 'font'), rawequal(top.parent, base)"),
              "20, base.mvec, true");
}

// No coroutine is running when the two messages come in, so both wait in gMessageQueue. The later
// one is taken first.
TEST_F(LibraryTest, QueuedMessagesComeOutNewestFirst) {
    // The script is busy (no coroutine): both land in the library's queue.
    Queue(TMessage::kGeneric, "first");
    Queue(TMessage::kGeneric, "second");
    // Started only after both messages are queued, so the two waits take them without a turn.
    Start("a = WaitForMessage().name b = WaitForMessage().name rest = table.getn(gMessageQueue)");
    EXPECT_EQ(Global("a"), "second");
    EXPECT_EQ(Global("b"), "first");
    // After both waits the queue is empty, so nothing is left for a later wait.
    EXPECT_EQ(Global("rest"), "0");
}

// A command that comes with a message outranks the queued ones. A wait with nothing arriving takes
// the newest queued command, so 'new' runs before 'old'.
TEST_F(LibraryTest, WaitForMessageRunsTheCommandThatCameElseTheNewestQueuedOne) {
    ASSERT_EQ(
        Run("ran = '' function note(x) return function() ran = ran .. x return x end end\n"
            "table.insert(gCommandQueue, note('old')) table.insert(gCommandQueue, note('new'))"),
        "");
    // Each wait leaves the result of the command it ran in gYieldResult.
    Start(
        "WaitForMessage(nil, true) first = gYieldResult\n"
        "WaitForMessage(nil, true) second = gYieldResult\n"
        "WaitForMessage(nil, true) third = gYieldResult");
    // A command with the message goes first; the queue keeps its own.
    ASSERT_EQ(Run("given = note('given')"), "");
    PushGlobal("given");
    TLuaFunction given(L);
    // Queueing the message resumes the waiting coroutine at once, so 'first' is set before any
    // turn.
    mScript->QueueMessage(new TMessage(TMessage::kButtonPress, "ok"), &given);
    EXPECT_EQ(Global("first"), "given");
    // A wait that ends with nothing runs the newest queued command.
    Turn();
    EXPECT_EQ(Global("second"), "new");
    Turn();
    EXPECT_EQ(Global("third"), "old");
    // ran records the order of the three commands: the given one, then the queue from its newest
    // end.
    EXPECT_EQ(Global("ran"), "givennewold");
}

// A breakable pause gives way to a key as soon as the key arrives, and messages of other kinds
// that came during the pause stay queued for later waits.
TEST_F(LibraryTest, PauseEndsAtOnceOnAKeyAndKeepsTheOtherMessages) {
    Start(
        "Pause(1000, true) ended = GetTimer()\n"
        "later = WaitForMessage().name");
    uint32_t start = Now();
    Turn(10);
    // A button press during the pause does not end it; it is kept for the later WaitForMessage.
    Queue(TMessage::kButtonPress, "meanwhile");
    Turn(10);
    EXPECT_EQ(Global("ended"), "nil");
    Queue(TMessage::kPressAnyKey, "raw:x");
    // Two turns of 10 ms have passed, so the pause ending at start + 20 shows that the key ended
    // it with no further turn.
    EXPECT_EQ(Global("ended"), std::to_string(start + 20));
    EXPECT_EQ(Global("later"), "meanwhile");
}

// Without break the pause runs its whole 100 ms. Nine turns of 10 ms reach 90 and it still waits;
// the tenth reaches 100.
TEST_F(LibraryTest, PauseWithoutBreakRunsItsTimeAndQueuesTheKeys) {
    Start("Pause(100) ended = GetTimer() a = WaitForMessage().name b = WaitForMessage().name");
    uint32_t start = Now();
    // Both messages are queued while the pause runs. The key is queued first, so newest-first
    // order gives 'other' before 'raw:x'.
    Queue(TMessage::kPressAnyKey, "raw:x");
    Queue(TMessage::kGeneric, "other");
    for (int i = 0; i < 9; ++i)
        Turn(10);
    EXPECT_EQ(Global("ended"), "nil");
    Turn(10);
    EXPECT_EQ(Global("ended"), std::to_string(start + 100));
    EXPECT_EQ(Global("a"), "other");
    EXPECT_EQ(Global("b"), "raw:x");
}

// A close notice for a modal that is not the one being waited for is remembered in gClosedWindows
// under its name. A later wait for that modal finds it there and removes the entry.
TEST_F(LibraryTest, AModalClosedWhileAnotherIsWaitedForEndsItsOwnWaitAtOnce) {
    Start(
        "first = PushModal('first') second = PushModal('second')\n"
        "WaitForCloseMessage(second) secondDone = true\n"
        "remembered = gClosedWindows[first]\n"
        "WaitForCloseMessage(first) firstDone = true left = gClosedWindows[first]");
    std::string first = Global("first");
    std::string second = Global("second");
    Queue(TMessage::kModalClosed, first.c_str());
    // A message of any other kind leaves the wait for 'second' running.
    Queue(TMessage::kGeneric, "ignored");
    EXPECT_EQ(Global("secondDone"), "nil");
    Queue(TMessage::kModalClosed, second.c_str());
    EXPECT_EQ(Global("secondDone"), "true");
    // The early notice for 'first' was stored as true under its name.
    EXPECT_EQ(Global("remembered"), "true");
    // The next turn of the wait finds it without a message.
    Turn();
    EXPECT_EQ(Global("firstDone"), "true");
    EXPECT_EQ(Global("left"), "nil");
    // The notices were only queued messages, so both pushed modals are still on the manager's
    // stack and are popped here by name.
    mManager->DoPopModal(second.c_str());
    mManager->DoPopModal(first.c_str());
}

// DoModal pushes a modal named after the file, runs the file in it and waits for the modal to
// close. It answers the value given to ModalReturn, resets gReturnValue to nil and leaves the
// stack as it was.
TEST_F(LibraryTest, DoModalAnswersTheReturnValueAndResetsIt) {
    AddFile("scripts/answer.lua",
            "MakeDialog { Window { name = 'panel', w = 200, h = 100 } }\n"
            "ModalReturn('yes') CloseWindow()");
    std::vector<std::string> before = Stack();
    Start("r = DoModal('scripts/answer.lua') after = gReturnValue done = true");
    // The modal is on the stack as soon as Start returns, because the file has already run and the
    // coroutine waits for the close.
    EXPECT_THAT(Stack(), ElementsAre("scripts/answer.lua", "_screen_"));
    ASSERT_TRUE(TurnUntilSet("done"));
    EXPECT_EQ(Global("r"), "yes");
    EXPECT_EQ(Global("after"), "nil");
    EXPECT_EQ(Stack(), before);
    // Its closing was its own wait's, not remembered for another.
    EXPECT_EQ(Run("return next(gClosedWindows)"), "nil");
}

// Covers a file that is missing, one that does not compile, one that raises while the dialog is
// built and one that raises after a pause. The caller continues in every case, with a nil answer
// and no modal left.
TEST_F(LibraryTest, ADialogFileThatFailsLeavesNoModalAndAnswersNil) {
    AddFile("scripts/syntax.lua", "MakeDialog { Window { name = 'w' }\n");
    AddFile("scripts/raises.lua",
            "MakeDialog { Window { name = 'w', w = 10, h = 10, Window { name = 'inner' } } }\n"
            "error('broken dialog')");
    AddFile("scripts/raiseslater.lua",
            "MakeDialog { Window { name = 'w', w = 10, h = 10 } }\n"
            "Pause(30) error('broken after the pause')");
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"scripts/missing.lua", "missing.lua"},
        {"scripts/syntax.lua", "syntax.lua"},
        {"scripts/raises.lua", "broken dialog"},
        {"scripts/raiseslater.lua", "broken after the pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> stack = Stack();
        // Counted before the run, so windows the dialog made must be gone after the extra turn
        // below.
        int windows = TWindow::GetLiveCount();
        testing_support::LogCapture log;
        // Globals are reset on each pass, so a value from the previous case cannot satisfy this
        // one. gReturnValue is set to 'stale' to show that it is reset as well.
        ASSERT_EQ(Run("r, done, after = 'unset', nil, nil gReturnValue = 'stale'"), "");
        Start(std::string("r = DoModal('") + c.file + "') done = true after = 'ran'");
        ASSERT_TRUE(TurnUntilSet("done"));
        EXPECT_EQ(Global("r"), "nil");
        EXPECT_EQ(Global("after"), "ran");
        EXPECT_EQ(Global("gReturnValue"), "nil");
        EXPECT_EQ(Stack(), stack);
        // The count is taken one turn later because the dialog's windows may still exist on the
        // turn the wait ends.
        Turn();
        EXPECT_EQ(TWindow::GetLiveCount(), windows);
        // One line of its own; no Lua error reached the host. (The host's note that the ended
        // coroutine cannot resume is the script's task stopping.)
        std::vector<std::string> lines;
        for (const std::string& line : log.Messages()) {
            // Only the host's note about the finished coroutine is skipped; any other line counts
            // against the single expected one.
            if (line.find("cannot resume dead coroutine") == std::string::npos)
                lines.push_back(line);
        }
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], StartsWith(std::string("DoModal: ") + c.file + ": "));
        EXPECT_THAT(lines[0], HasSubstr(c.reason));
    }
    // The popped modals' closings, when they come, are only remembered under their own names.
    Turn();
    EXPECT_EQ(Run("local n = 0 for k in pairs(gClosedWindows) do n = n + 1 end return n"), "0");
}

// The dialog's body may wait: the first window shows at once, and the second appears only after
// the 50 ms pause has run in later turns.
TEST_F(LibraryTest, ADialogFileMayWaitInItsBody) {
    AddFile("scripts/slow.lua",
            "MakeDialog { Window { name = 'first', w = 10, h = 10 } }\n"
            "Pause(50)\n"
            "MakeDialog { Window { name = 'second', y = 10, w = 30, h = 20 } }\n"
            "bodyDone = true");
    Start("r = DoModal('scripts/slow.lua') done = true");
    EXPECT_NE(Find("first"), nullptr);
    EXPECT_EQ(Find("second"), nullptr);
    ASSERT_TRUE(TurnUntilSet("bodyDone"));
    EXPECT_NE(Find("second"), nullptr);
    TModalWindow* modal = mManager->GetTopModal();
    // Closed as a close button would.
    std::string close = std::string("PostMessage(CreateNamedMessage(kCloseWindow, '") +
                        modal->GetIdString().c_str() + "'))";
    mScript->DoLuaString(close.c_str());
    ASSERT_TRUE(TurnUntilSet("done"));
    EXPECT_THAT(Stack(), ElementsAre("_screen_"));
}

// A command that runs while the outer dialog waits can open another DoModal on top. Each one
// returns what was given to CloseWindow in its own file, and the inner one returns first.
TEST_F(LibraryTest, ADoModalInsideACommandNestsAndBothReturn) {
    AddFile("scripts/outer.lua",
            "MakeDialog { Window { name = 'outerpanel', w = 100, h = 100 } }\n"
            "function OpenInner() inner = DoModal('scripts/inner.lua') CloseWindow('outer') end");
    AddFile("scripts/inner.lua",
            "MakeDialog { Window { name = 'innerpanel', w = 50, h = 50 } }\n"
            "Pause(20) CloseWindow('inner')");
    Start("outer = DoModal('scripts/outer.lua') done = true");
    ASSERT_EQ(mManager->GetTopModal()->GetName(), "scripts/outer.lua");
    // The command arrives while the outer dialog waits, as a button's would.
    PushGlobal("OpenInner");
    TLuaFunction command(L);
    // No message, only the command, as a button with a command would queue. The inner modal is
    // pushed before this returns.
    mScript->QueueMessage(nullptr, &command);
    EXPECT_THAT(Stack(), ElementsAre("scripts/inner.lua", "scripts/outer.lua", "_screen_"));
    ASSERT_TRUE(TurnUntilSet("done"));
    EXPECT_EQ(Global("inner"), "inner");
    EXPECT_EQ(Global("outer"), "outer");
    EXPECT_THAT(Stack(), ElementsAre("_screen_"));
}

// A table with no script name, or with an empty one, logs the same line each time, returns no
// values and pushes no modal.
TEST_F(LibraryTest, DisplayDialogWithoutAScriptLogsAndAnswersNothing) {
    testing_support::LogCapture log;
    EXPECT_EQ(Run("return DisplayDialog {}"), "");
    EXPECT_EQ(Run("return DisplayDialog { '' }"), "");
    EXPECT_THAT(log.Messages(), ElementsAre("DisplayDialog called with empty script; aborting",
                                            "DisplayDialog called with empty script; aborting"));
    EXPECT_THAT(Stack(), ElementsAre("_screen_"));
}

// The table's first entry is the file to run. The whole table is visible inside that file as
// gDialogTable, so 'greeting' comes back as the answer.
TEST_F(LibraryTest, DisplayDialogHandsTheTableToTheDialog) {
    AddFile("scripts/table.lua", "ModalReturn(gDialogTable.greeting) CloseWindow()");
    Start("r = DisplayDialog { 'scripts/table.lua', greeting = 'hi' } done = true");
    ASSERT_TRUE(TurnUntilSet("done"));
    EXPECT_EQ(Global("r"), "hi");
    EXPECT_EQ(Global("gReturnValue"), "nil");
}

// DoMainWindow checks the modal depth only when a message arrives, and returns once the stack is
// lower than when it started.
TEST_F(LibraryTest, DoMainWindowReturnsOnceAMessageFindsTheStackLower) {
    AddFile("scripts/main.lua", "MakeDialog { Window { name = 'main', w = 20, h = 20 } }");
    Start("DoMainWindow('scripts/main.lua') done = true");
    Turn();
    // A message that arrives while the depth is unchanged keeps it waiting.
    Queue(TMessage::kGeneric, "not yet");
    EXPECT_EQ(Global("done"), "nil");
    // The depth is tested only after a message: the pop posts the closing notice.
    mManager->PopModal();
    EXPECT_EQ(Global("done"), "nil");
    ASSERT_TRUE(TurnUntilSet("done"));
    // The message that ended the wait is the modal-closed one, type 6 in the globals table.
    EXPECT_EQ(Run("return gLastMessage.type"), "6");
}

// FlushMessages discards messages and commands already queued, and any that arrive while it runs,
// without running their commands, and leaves both library queues empty.
TEST_F(LibraryTest, FlushMessagesDropsWhatWaitsAndEmptiesBothQueues) {
    ASSERT_EQ(Run("ran = false function cmd() ran = true end"), "");
    PushGlobal("cmd");
    TLuaFunction command(L);
    Queue(TMessage::kGeneric, "queued");
    mScript->QueueMessage(nullptr, &command);
    // The message and command are queued while no coroutine runs, so they are waiting in the
    // library's queues when the flush starts.
    Start("FlushMessages() n = table.getn(gMessageQueue) + table.getn(gCommandQueue)");
    // A message that arrives during the flush goes too, and its command does not run.
    mScript->QueueMessage(new TMessage(TMessage::kButtonPress, "late"), &command);
    // The flush is still running after this arrival, so n is not yet set.
    EXPECT_EQ(Global("n"), "nil");
    // Even a 1 ms turn lets the flush finish.
    Turn(1);
    EXPECT_EQ(Global("n"), "0");
    EXPECT_EQ(Global("ran"), "false");
}

// SwapToModal keeps the same top modal but replaces its children with those of the new file and
// fits it to them, here giving a width of 40.
TEST_F(LibraryTest, SwapToModalReplacesTheTopModalsContent) {
    AddFile("scripts/one.lua", "MakeDialog { Window { name = 'one', w = 100, h = 100 } }");
    AddFile("scripts/two.lua", "MakeDialog { Window { name = 'two', w = 40, h = 30 } }");
    // The host modal is pushed by hand and filled from the file, so the test owns it and pops it
    // at the end.
    ASSERT_EQ(Run("PushModal('host') ReadFile('scripts/one.lua') DoFitToChildren()"), "");
    TModalWindow* modal = mManager->GetTopModal();
    ASSERT_NE(Find("one"), nullptr);
    ASSERT_EQ(Run("SwapToModal('scripts/two.lua')"), "");
    // The swap is checked after a turn, with the same modal object still on top.
    Turn();
    EXPECT_EQ(mManager->GetTopModal(), modal);
    EXPECT_EQ(Find("one"), nullptr);
    EXPECT_NE(Find("two"), nullptr);
    EXPECT_EQ(modal->GetRect().right - modal->GetRect().left, 40);
    mManager->PopModal();
}

// A single dialog table covers fitting, groups, radio group starts, layers and hot keys. The
// Creating hook defined below records the tables the two radio buttons were made from.
TEST_F(LibraryTest, DialogTablesUseGroupsLayersHotKeysAndFitting) {
    AddFile("scripts/parts.lua",
            "MakeDialog {\n"
            "  Window { name = 'box',\n"
            "    Window { name = 'a', x = 10, y = 5, w = 50, h = 20 },\n"
            "    Group { Window { name = 'grouped', x = 0, y = 30, w = 70, h = 10 } },\n"
            "    FitToChildren(),\n"
            "  },\n"
            "  BeginGroup(), Button { name = 'first', kind = kRadio, w = 10, h = 10 },\n"
            "  Button { name = 'second', kind = kRadio, x = 20, w = 10, h = 10 },\n"
            "  Button { name = 'layered', x = 40, w = 10, h = 10,\n"
            "    SelectLayer(1), Window { name = 'onlayer1', w = 5, h = 5 } },\n"
            "}\n"
            "RegisterHotkey('alt-q', 'layered') RegisterHotkey(nil, 'first')\n"
            "RegisterHotkey('alt-w')");
    // Creating is called with the kind and the table of each window as it is made, so the tables
    // can be read afterwards.
    ASSERT_EQ(Run("function Creating(kind, t) if t.name == 'first' then firstTable = t end\n"
                  "  if t.name == 'second' then secondTable = t end end"),
              "");
    ASSERT_EQ(Run("PushModal('parts') ReadFile('scripts/parts.lua')"), "");
    TWindow* box = Find("box");
    ASSERT_NE(box, nullptr);
    // Fitted to its children, the group's among them, which sit right under it.
    EXPECT_EQ(box->GetRect().right - box->GetRect().left, 70);
    EXPECT_EQ(box->GetRect().bottom - box->GetRect().top, 40);
    ASSERT_NE(Find("grouped"), nullptr);
    // Group adds no window of its own, so its child is placed directly under the box.
    EXPECT_EQ(Find("grouped")->GetParent(), box);
    // BeginGroup marks only the next button's table with 1 and then goes back to 0.
    EXPECT_EQ(Run("return firstTable.beginGroup, secondTable.beginGroup, gBeginGroup"), "1, 0, 0");
    auto* layered = TWindow::CastTo<TLayeredWindow>(Find("layered"));
    ASSERT_NE(layered, nullptr);
    // SelectLayer(1) puts the window after it on layer 1 of the button.
    ASSERT_THAT(layered->GetLayer(1), SizeIs(1));
    EXPECT_EQ(layered->GetLayer(1)[0]->GetName(), "onlayer1");
    // The hot key presses its button, whose press reaches the script.
    TPlatformEvent key = Event(kEventKeyDown, 0, 0, 'Q');
    key.extra = kKeyModAlt;
    Send(key);
    // The key's button press is handed to the script while posted messages are handled.
    Idle();
    EXPECT_THAT(TakeScriptQueue(), Contains("layered"));
    mManager->PopModal();
}

// The splash modal is named DisplaySplash and holds the image as 'splashimage'. It stays up for
// the full 500 ms: forty-five turns of 10 ms reach only 450.
TEST_F(LibraryTest, DisplaySplashShowsItsImageForItsDuration) {
    TImageFiles images;
    images.PutSolid("splash.png", 64, 32, 0xFF336699);
    Start("DisplaySplash(nil, 'splash.png', 500) done = GetTimer()");
    uint32_t start = Now();
    ASSERT_THAT(Stack(), ElementsAre("DisplaySplash", "_screen_"));
    auto* image = TWindow::CastTo<TImage>(Find("splashimage"));
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 45; ++i)
        Turn(10);
    EXPECT_EQ(Global("done"), "nil");
    ASSERT_TRUE(TurnUntilSet("done"));
    EXPECT_GE(std::stoul(Global("done")), start + 500);
    // The upper bound allows up to 20 ms of turns after the duration before the splash notices it
    // has run out.
    EXPECT_LE(std::stoul(Global("done")), start + 520);
    EXPECT_THAT(Stack(), ElementsAre("_screen_"));
}

// A click during the splash, given as a press-any-key message, ends it about 200 ms in, unless
// disableAbort is set in the default style; then it runs the full 1000 ms.
TEST_F(LibraryTest, ASplashEndsEarlyOnAClickUnlessAbortIsDisabled) {
    TImageFiles images;
    images.PutSolid("splash.png", 64, 32, 0xFF336699);
    for (bool disableAbort : {false, true}) {
        SCOPED_TRACE(disableAbort);
        // done is cleared on each pass so the previous pass's value cannot answer for this one.
        ASSERT_EQ(Run(std::string("done = nil SetDefaultStyle({ disableAbort = ") +
                      (disableAbort ? "true" : "false") + " })"),
                  "");
        Start("DisplaySplash(nil, 'splash.png', 1000) done = GetTimer()");
        uint32_t start = Now();
        for (int i = 0; i < 20; ++i)
            Turn(10);
        Queue(TMessage::kPressAnyKey, "mouse:up");
        Turn(10);
        if (disableAbort) {
            EXPECT_EQ(Global("done"), "nil");
            ASSERT_TRUE(TurnUntilSet("done"));
            EXPECT_GE(std::stoul(Global("done")), start + 1000);
        } else {
            EXPECT_NE(Global("done"), "nil");
            // The click came 200 ms in, so an end before 300 shows that the click cut the splash
            // short.
            EXPECT_LT(std::stoul(Global("done")), start + 300);
        }
        EXPECT_THAT(Stack(), ElementsAre("_screen_"));
    }
}

// With neither a movie nor an image to show, the splash returns at once, before any turn, and
// pushes nothing.
TEST_F(LibraryTest, ASplashWithNeitherMovieNorImageLeavesNoModal) {
    Start("DisplaySplash(nil, nil, 1000) done = true");
    EXPECT_EQ(Global("done"), "true");
    EXPECT_THAT(Stack(), ElementsAre("_screen_"));
}

}  // namespace
}  // namespace uitest
