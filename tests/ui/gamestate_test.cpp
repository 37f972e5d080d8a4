// The game state: "++" counts, "mute" against the sound manager's master volume, the handlers'
// order and answers, reads through the filters, the five Lua functions of the window script and
// their life, and handlers and scripts that come before the game state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/soundmanager.h"
#include "gamestaterecorder.h"
#include "platform/win32platform.h"
#include "scriptfixture.h"
#include "ui/gamestate.h"

namespace uitest {
namespace {

using Journal = std::vector<std::string>;

// The fixture fetches the one game state on top of the script fixture and keeps two recording
// handlers that write into one shared journal, so the order of calls across handlers can be
// compared. Neither handler is registered until a test calls AddHandler.
class GameStateTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        mState = TGameState::Get();
        ASSERT_NE(mState, nullptr);
    }
    // The sound manager is made only on request, so tests can start without one, as the
    // no-sound-manager test needs.
    TSoundManager* Sound() {
        mApp->CreateSoundManager();
        return mApp->GetSoundManager();
    }
    // GetState gives the stored text without passing it through the filters and without storing a
    // missing key, so Value shows exactly what a write left behind.
    std::string Value(const char* key) { return mState->GetState(key).c_str(); }

    TGameState* mState = nullptr;
    Journal mCalls;
    TRecordingHandler mFirst{"first", &mCalls};
    TRecordingHandler mSecond{"second", &mCalls};
};

TEST_F(GameStateTest, MadeOnceWhileTheApplicationLives) {
    EXPECT_EQ(TGameState::Get(), mState);
    mApp.reset();
    EXPECT_EQ(TGameState::Get(), nullptr);
}

// Each case starts from a fresh game state and shows how the count parses. The leading number of
// the old value is taken, so "7 apples" gives 8. Text that is not a number counts from 0, so "abc"
// gives 1. The result is capped, not wrapped, so "99999999999" gives 2147483647. The value written
// with "++" ("1000") is ignored.
TEST_F(GameStateTest, PlusPlusCountsTheRestOfTheKey) {
    struct Case {
        const char* before;  // null: never set
        const char* after;
    };
    const Case cases[] = {
        {"41", "42"},
        {nullptr, "1"},
        {"abc", "1"},
        {"", "1"},
        {"-5", "-4"},
        {"7 apples", "8"},
        {"2147483647", "2147483647"},
        {"99999999999", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before != nullptr ? c.before : "(unset)");
        // The game state is remade for each case so the previous case's "score" cannot carry over.
        TGameState::DeleteInstance();
        mState = TGameState::Get();
        if (c.before != nullptr) mState->SetState("score", c.before);
        mState->SetState("++score", "1000");
        EXPECT_EQ(Value("score"), c.after);
        // Only the counted key is written; the "++" key itself is never stored.
        EXPECT_FALSE(mState->HasState("++score"));
    }
}

TEST_F(GameStateTest, HandlersAreOfferedTheCountedValue) {
    TGameState::AddHandler(&mFirst);
    mState->SetState("score", "41");
    // The journal is cleared after the first write, so only the count's own filter and handler
    // calls remain to compare.
    mCalls.clear();
    mState->SetState("++score", "x");
    // The count reads the value through the filters, then offers it.
    EXPECT_EQ(mCalls, (Journal{"first.Filter score", "first.Handle score=42"}));
}

TEST_F(GameStateTest, ChangesGoToTheHandlersInOrderUntilOneTakesIt) {
    TRecordingHandler third("third", &mCalls);
    for (TRecordingHandler* handler : {&mFirst, &mSecond, &third})
        TGameState::AddHandler(handler);
    // Second takes "level" by returning true, so third never hears of it; "score" is taken by no
    // handler and reaches all three in order.
    mSecond.takes = "level";
    mState->SetState("level", "3");
    // SetStateInt goes through the same store-then-offer path as SetState and writes -12 as text.
    mState->SetStateInt("score", -12);
    EXPECT_EQ(mCalls,
              (Journal{"first.Handle level=3", "second.Handle level=3", "first.Handle score=-12",
                       "second.Handle score=-12", "third.Handle score=-12"}));
    // Stored before it is offered, whoever takes it.
    EXPECT_EQ(Value("level"), "3");
    EXPECT_EQ(Value("score"), "-12");
}

// A handler that registers another while it is told of a change, as a portal handler might.
class TAddingHandler : public TRecordingHandler {
public:
    using TRecordingHandler::TRecordingHandler;
    TGameStateHandler* adds = nullptr;
    // On its first call the handler registers the same handler 64 times in the middle of the
    // offer, then clears adds so later calls register nothing.
    bool HandleState(const char* key, const char* value) override {
        for (int i = 0; i < 64 && adds != nullptr; ++i)
            TGameState::AddHandler(adds);  // enough to move the list
        adds = nullptr;
        return TRecordingHandler::HandleState(key, value);
    }
};

TEST_F(GameStateTest, AHandlerAddedDuringAnOfferIsOfferedTheChangeToo) {
    TAddingHandler adding("adding", &mCalls);
    adding.adds = &mSecond;
    TGameState::AddHandler(&adding);
    mSecond.takes = "level";
    mState->SetState("level", "1");
    // Second was appended while the list was being walked, and it is still offered the change
    // after adding. Since second takes "level", the walk ends there.
    EXPECT_EQ(mCalls, (Journal{"adding.Handle level=1", "second.Handle level=1"}));
    // One registered by the test plus 64 added gives 65: registering the same handler again is not
    // refused.
    EXPECT_EQ(TGameState::GetHandlers().size(), 65u);
}

// The trace: 0.37 is saved and the volume silenced. A repeated mute leaves the 0.5 set in between
// untouched. The unmute brings back 0.37, not 0.5. Then "-2" mutes and "off" reads as 0 and
// unmutes. "++mute" counts "off" from 0 to 1 and mutes. SetStateInt 0 unmutes again.
TEST_F(GameStateTest, MuteSavesTheVolumeAndUnmuteRestoresItExactly) {
    TSoundManager* sound = Sound();
    ASSERT_NE(sound, nullptr);
    sound->SetMasterVolume(0.37f);
    mState->SetState("mute", "1");
    EXPECT_EQ(sound->GetVolume(-1), 0.0f);
    sound->SetMasterVolume(0.5f);  // a second mute neither saves nor silences
    mState->SetState("mute", "1");
    EXPECT_EQ(sound->GetVolume(-1), 0.5f);
    mState->SetState("mute", "0");
    EXPECT_EQ(sound->GetVolume(-1), 0.37f);
    mState->SetState("mute", "0");  // a second unmute changes nothing
    EXPECT_EQ(sound->GetVolume(-1), 0.37f);
    // Any non-zero number mutes; anything that reads 0 unmutes.
    mState->SetState("mute", "-2");
    EXPECT_EQ(sound->GetVolume(-1), 0.0f);
    mState->SetState("mute", "off");
    EXPECT_EQ(sound->GetVolume(-1), 0.37f);
    mState->SetState("++mute", "");
    EXPECT_EQ(sound->GetVolume(-1), 0.0f);
    mState->SetStateInt("mute", 0);
    EXPECT_EQ(sound->GetVolume(-1), 0.37f);
}

// When the first handler takes "mute", the built-in silencing never runs and second is never
// offered it, but the value is still stored.
TEST_F(GameStateTest, AHandlerThatTakesMuteKeepsTheVolume) {
    TSoundManager* sound = Sound();
    sound->SetMasterVolume(0.8f);
    mFirst.takes = "mute";
    TGameState::AddHandler(&mFirst);
    TGameState::AddHandler(&mSecond);
    mState->SetState("mute", "1");
    EXPECT_EQ(sound->GetVolume(-1), 0.8f);
    EXPECT_EQ(mCalls, (Journal{"first.Handle mute=1"}));
    EXPECT_EQ(Value("mute"), "1");
}

// With no sound manager at the first mute, nothing is saved, so the later unmute leaves 0.6 alone.
TEST_F(GameStateTest, MuteWithoutASoundManagerLeavesTheVolumeAlone) {
    TGameState::AddHandler(&mFirst);
    ASSERT_EQ(mApp->GetSoundManager(), nullptr);
    mState->SetState("mute", "1");
    EXPECT_EQ(Value("mute"), "1");
    // The sound comes later: the unmute has nothing saved to restore.
    TSoundManager* sound = Sound();
    sound->SetMasterVolume(0.6f);
    mState->SetState("mute", "0");
    EXPECT_EQ(sound->GetVolume(-1), 0.6f);
    // Muted, then the sound manager goes: the unmute finds nothing to restore.
    mState->SetState("mute", "1");
    EXPECT_EQ(sound->GetVolume(-1), 0.0f);
    // After the sound manager is deleted, mute and unmute must still store the value and reach the
    // handler, as the journal below shows for all five writes.
    mApp->GetPlatform()->DeleteSoundManager();
    mState->SetState("mute", "0");
    mState->SetState("mute", "1");
    EXPECT_EQ(Value("mute"), "1");
    EXPECT_EQ(mCalls, (Journal{"first.Handle mute=1", "first.Handle mute=0", "first.Handle mute=1",
                               "first.Handle mute=0", "first.Handle mute=1"}));
}

// The filters are chained in registration order, and each one sees the previous filter's result:
// "4" becomes "4+a" and then "4+a+b".
TEST_F(GameStateTest, ReadsPassThroughEveryFilterInOrder) {
    mFirst.suffix = "+a";
    mSecond.suffix = "+b";
    TGameState::AddHandler(&mFirst);
    TGameState::AddHandler(&mSecond);
    mState->SetState("level", "4");
    mCalls.clear();
    EXPECT_EQ(mState->GetStateValue("level"), str("4+a+b"));
    EXPECT_EQ(mCalls, (Journal{"first.Filter level", "second.Filter level"}));
    EXPECT_EQ(Value("level"), "4");  // the stored value is not rewritten
}

// GetStateValue stores an absent key as empty on its first read, which makes HasState true
// afterwards; GetState does not.
TEST_F(GameStateTest, AnAbsentKeyIsStoredEmptyByItsFirstRead) {
    EXPECT_FALSE(mState->HasState("gameover"));
    EXPECT_EQ(mState->GetState("gameover"), str());
    EXPECT_FALSE(mState->HasState("gameover"));  // GetState stores nothing
    EXPECT_EQ(mState->GetStateValue("gameover"), str());
    EXPECT_TRUE(mState->HasState("gameover"));
    EXPECT_EQ(mState->GetStateValue("gameover"), str());
}

// Any non-zero number counts as muted; "", "0" and "no" do not.
TEST_F(GameStateTest, QueryMuteGameReadsMuteWhenNoHandlerAsks) {
    const std::pair<const char*, bool> cases[] = {{"2", true}, {"1", true},  {"-1", true},
                                                  {"", false}, {"0", false}, {"no", false}};
    for (const auto& [value, muted] : cases) {
        SCOPED_TRACE(value);
        mState->SetState("mute", value);
        EXPECT_EQ(mState->QueryMuteGame(), muted);
    }
    // A filter's answer is what counts.
    mFirst.suffix = "1";
    TGameState::AddHandler(&mFirst);
    mState->SetState("mute", "");
    EXPECT_TRUE(mState->QueryMuteGame());
    mFirst.suffix = "";
    // Once a handler answers true, the "mute" value is not read at all, so the journal holds no
    // Filter entries.
    mSecond.answer = true;
    TGameState::AddHandler(&mSecond);
    mCalls.clear();
    EXPECT_TRUE(mState->QueryMuteGame());
    EXPECT_EQ(mCalls, (Journal{"first.Mute", "second.Mute"}));  // "mute" is not read then
}

// Each query asks every handler in order while they answer false and stops at the first true, so
// third is not asked in the second half.
TEST_F(GameStateTest, QueriesStopAtTheFirstTrueAnswer) {
    TRecordingHandler third("third", &mCalls);
    for (TRecordingHandler* handler : {&mFirst, &mSecond, &third})
        TGameState::AddHandler(handler);
    EXPECT_FALSE(mState->IsSuspended());
    EXPECT_FALSE(mState->QueryRestartMode());
    EXPECT_FALSE(mState->QueryJumpToMenu());
    EXPECT_EQ(mCalls, (Journal{"first.Suspend", "second.Suspend", "third.Suspend", "first.Restart",
                               "second.Restart", "third.Restart", "first.Menu", "second.Menu",
                               "third.Menu"}));
    mCalls.clear();
    mSecond.answer = true;
    EXPECT_TRUE(mState->IsSuspended());
    EXPECT_TRUE(mState->QueryRestartMode());
    EXPECT_TRUE(mState->QueryJumpToMenu());
    EXPECT_EQ(mCalls, (Journal{"first.Suspend", "second.Suspend", "first.Restart", "second.Restart",
                               "first.Menu", "second.Menu"}));
}

TEST_F(GameStateTest, DeletingTheGameStateEmptiesTheHandlerList) {
    TGameState::AddHandler(&mFirst);
    // A null handler is ignored: only mFirst is counted.
    TGameState::AddHandler(nullptr);
    EXPECT_EQ(TGameState::GetHandlers().size(), 1u);
    TGameState::DeleteInstance();
    EXPECT_TRUE(TGameState::GetHandlers().empty());
    EXPECT_NE(TGameState::Get(), nullptr);  // a new one, while the application lives
}

// Booleans are written as "1" and "0", and a number key such as 3 becomes the key "3". Run answers
// "" when the script ran without error.
TEST_F(GameStateTest, TheLibrarysSetStateWritesBooleansAsDigitsAndKeysAsText) {
    ASSERT_EQ(Run("SetState('flag', true) SetState('off', false) SetState(3, 4.5)\n"
                  "SetState('name', 'Ada')"),
              "");
    EXPECT_EQ(Value("flag"), "1");
    EXPECT_EQ(Value("off"), "0");
    EXPECT_EQ(Value("3"), "4.5");
    EXPECT_EQ(Value("name"), "Ada");
}

TEST_F(GameStateTest, ScriptsReadAndWriteTheGameState) {
    mFirst.suffix = "!";
    TGameState::AddHandler(&mFirst);
    EXPECT_EQ(Run("_SetState('level', 'two') return GetState('level')"), "two!");
    EXPECT_EQ(Value("level"), "two");
    // Numbers are texts to the game state; what is neither gives "".
    EXPECT_EQ(Run("_SetState('score', 12.5) _SetState(7, {}) return GetState('score')"), "12.5!");
    EXPECT_EQ(Value("7"), "");
    EXPECT_EQ(Run("_SetState('++score') return GetState('score')"), "13!");
    // A nil key still passes through the filter, giving the suffix alone.
    EXPECT_EQ(Run("return GetState(nil)"), "!");
    EXPECT_EQ(Run("return QueryMuteGame(), QueryRestartMode(), QueryJumpToMenu()"),
              "false, false, false");
    // The suffix is cleared so the filter does not turn the stored "1" into "1!" before
    // QueryMuteGame reads it.
    mFirst.suffix = "";
    EXPECT_EQ(Run("_SetState('mute', '1') return QueryMuteGame()"), "true");
    mFirst.answer = true;
    EXPECT_EQ(Run("return QueryMuteGame(), QueryRestartMode(), QueryJumpToMenu()"),
              "true, true, true");
}

// Deleting the game state removes all five globals. Copies a script kept still exist, but each one
// fails with an error. A new game state sets the globals again, but the copies stay dead.
TEST_F(GameStateTest, TheFunctionsGoWithTheGameState) {
    ASSERT_EQ(Run("keptGet, keptSet, keptMute = GetState, _SetState, QueryMuteGame"), "");
    TGameState::DeleteInstance();
    EXPECT_EQ(Run("return GetState, _SetState, QueryMuteGame, QueryRestartMode, QueryJumpToMenu"),
              "nil, nil, nil, nil, nil");
    for (const char* call : {"keptGet('level')", "keptSet('level', '1')", "keptMute()"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(Run(call).rfind("error: ", 0), 0u);
    }
    // A game state made now binds them again, and a kept copy stays dead.
    mState = TGameState::Get();
    mState->SetState("level", "9");
    EXPECT_EQ(Run("return GetState('level')"), "9");
    EXPECT_EQ(Run("keptGet('level')").rfind("error: ", 0), 0u);
}

TEST_F(GameStateTest, AScriptRestoresAKeptFunction) {
    EXPECT_EQ(Run("local kept = GetState GetState = nil GetState = kept "
                  "_SetState('a', 'b') return GetState('a')"),
              "b");
}

// Here the game state exists while there is no script. Setting a script afterwards must bind the
// functions to the state that already holds "level". Replacing the script binds them again for the
// new one.
TEST_F(GameStateTest, AGameStateBeforeTheScriptBindsWhenTheScriptComes) {
    TGameState::DeleteInstance();
    mManager->SetScript(nullptr);
    mState = TGameState::Get();
    ASSERT_NE(mState, nullptr);
    mState->SetState("level", "5");
    mManager->SetScript(new TWindowScript);
    L = mManager->GetScript()->GetState();
    EXPECT_EQ(Run("return GetState('level')"), "5");
    EXPECT_EQ(Run("_SetState('level', '6') return QueryRestartMode()"), "false");
    EXPECT_EQ(Value("level"), "6");
    // Replaced: the new script gets them too.
    mManager->SetScript(new TWindowScript);
    L = mManager->GetScript()->GetState();
    EXPECT_EQ(Run("return GetState('level')"), "6");
}

// A handler the portal adds while the command line is read, before the application object.
class EarlyHandlerTest : public ManagerTest {
protected:
    // The handler is registered before the base SetUp makes the application, so it is already in
    // the list when the game state is first made.
    void SetUp() override {
        TGameState::AddHandler(&mEarly);
        ManagerTest::SetUp();
    }
    Journal mCalls;
    TRecordingHandler mEarly{"early", &mCalls};
};

TEST_F(EarlyHandlerTest, IsAskedOnceTheGameStateExists) {
    mEarly.answer = true;
    TGameState* state = TGameState::Get();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->IsSuspended());
    EXPECT_EQ(mCalls, (Journal{"early.Suspend"}));
}

}  // namespace
}  // namespace uitest
