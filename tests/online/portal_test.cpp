#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "online/portal.h"
#include "online/portalhandler.h"
#include "portalfixture.h"
#include "support/logcapture.h"

namespace online_test {
namespace {

using Texts = std::vector<std::string>;

const char kGameEnd[] = "GameEnd(\"<gamedata></gamedata>\")";

// The wire: the text and its NUL in pieces of 8 bytes, (n + 1 + 7) / 8 messages, the bytes after
// the NUL zero.
TEST_F(PortalTest, TextsGoInPiecesOfEightBytes) {
    Start("-msn");
    const struct {
        std::string text;
        size_t messages;
    } cases[] = {
        {kGameEnd, 5},           {"Restart", 1},  // 7 characters
        {"ABCDEFGH", 2},                          // 8
        {"ABCDEFGHIJKLMNO", 2},                   // 15
        {"ABCDEFGHIJKLMNOP", 3},                  // 16
    };
    for (const auto& c : cases) {
        ClearCommands();
        PortalCommand(c.text.c_str(), false);
        std::vector<port::control::RecordedMessage> messages = Messages();
        ASSERT_EQ(messages.size(), c.messages) << c.text;
        EXPECT_EQ(Commands(), Texts{c.text});
        // The last piece: the text's tail, its NUL, then zeros.
        size_t tail = c.text.size() % 8;
        uint64_t last = static_cast<uint32_t>(messages.back().wParam) |
                        static_cast<uint64_t>(static_cast<uint32_t>(messages.back().lParam)) << 32;
        EXPECT_EQ(last >> (8 * tail), 0u) << c.text;
    }
    // 32 characters: the fifth message carries only the NUL.
    ClearCommands();
    PortalCommand(kGameEnd, false);
    ASSERT_EQ(Messages().size(), 5u);
    EXPECT_EQ(Messages()[4].wParam, 0u);
    EXPECT_EQ(Messages()[4].lParam, 0);
    // "GameEnd(": the first word is "Game", little-endian.
    EXPECT_EQ(Messages()[0].wParam, 0x656D6147u);
}

// In the first mode the game stays silent until the host's code 7 starts a session, and is
// silent again once GameEnd ended it. The session's commands go out with their exact texts.
TEST_F(PortalTest, FirstModeSessionFromStartToEnd) {
    Start("-msn");
    Set("loadbroadcast", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    HostCode(5);  // LoadBroadcast suspended the game
    Set("sessionready", "1");
    HostCode(5);
    Set("gamemode", "classic");
    HostCode(5);
    EXPECT_FLOAT_EQ(Volume(), 0.0f);

    HostCode(7);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
    Set("breaknow", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.0f);  // GameBreak suspends
    HostCode(6);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
    Set("breaknow", "1");
    HostCode(9);
    Advance(65000);
    Set("score", "1200");
    Set("gameover", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    HostCode(10);  // resumed, but no session
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_FALSE(GetPortalState().session);

    EXPECT_EQ(
        Commands(),
        (Texts{"LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")",
               "SessionReady(\"<data></data>\")",
               "GameReady(\"<data><mode>classic</mode></data>\")",
               "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
               "GameBreak(\"<data><breakpoint>2</breakpoint></data>\")",
               "ScoreBroadcast(\"<game><score>1200</score><time>65</time></game>\")",
               "ScoreSubmit(\"<game><score>1200</score><time>65</time></game>\")", kGameEnd}));
}

TEST_F(PortalTest, SessionReadyOnceAndNoLoadBroadcastAfterIt) {
    Start("-msn");
    Set("sessionready", "1");
    Set("sessionready", "1");
    Set("loadbroadcast", "1");
    EXPECT_EQ(Commands(), Texts{"SessionReady(\"<data></data>\")"});
}

// The commands that suspend in the first mode (SessionReady, GameReady, GameBreak, GameEnd)
// suspend nothing in the second; there LoadBroadcast is not sent at all.
TEST_F(PortalTest, SecondModeNeverSuspends) {
    Start("-zylom");
    HostCode(7);
    for (const char* key : {"loadbroadcast", "sessionready", "gamemode", "breaknow", "pause"}) {
        Set(key, "1");
        EXPECT_FALSE(GetPortalState().paused) << key;
        EXPECT_FALSE(Game()->IsSuspended()) << key;
    }
    Set("pause", "0");
    SetInt("level", 3);
    SetInt("sublevel", 2);
    Set("score", "40");
    Set("gameover", "1");
    EXPECT_FALSE(GetPortalState().paused);
    EXPECT_EQ(
        Commands(),
        (Texts{"SessionReady(\"<data></data>\")", "GameReady(\"<data><mode>1</mode></data>\")",
               "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
               "GamePause(\"<data>true</data>\")", "GamePause(\"<data>false</data>\")",
               "ScoreBroadcast(\"<game><score>40</score><time>0</time></game>\")",
               "ScoreSubmit(\"<game><score>40</score><time>0</time><level>3"
               "</level><sublevel>2</sublevel></game>\")",
               kGameEnd}));
    // The second mode is never silenced for want of a session.
    EXPECT_FLOAT_EQ(Volume(), kVolume);
}

TEST_F(PortalTest, ScoreBroadcastsAtLeastFiveSecondsApart) {
    Start("-msn");
    Set("score", "1");  // no session yet
    EXPECT_TRUE(Commands().empty());
    HostCode(7);
    Set("score", "10");
    Advance(3000);
    Set("score", "20");
    Advance(2000);
    Set("score", "30");
    EXPECT_EQ(Commands(),
              (Texts{"ScoreBroadcast(\"<game><score>10</score><time>0</time></game>\")",
                     "ScoreBroadcast(\"<game><score>30</score><time>5</time></game>\")"}));
    // None of them suspends or mutes.
    EXPECT_FALSE(GetPortalState().paused);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
}

TEST_F(PortalTest, HostedModePostsNothingAndStartsTheSession) {
    Start("-pq=42");
    ASSERT_TRUE(IsMsnMode());
    EXPECT_FALSE(GetPortalState().session);
    Set("sessionready", "1");
    EXPECT_TRUE(GetPortalState().session);
    EXPECT_FALSE(GetPortalState().paused);
    Set("breaknow", "1");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PortalTest, SystemModeAnswersTheLastModeThatHolds) {
    const struct {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"-msn", "msn"},          {"-msn -aol", "aol"}, {"-zylom", "zylom"},
        {"-zylom -aol", "zylom"},  // "-aol" counts only outside the second mode
        {"-msn -zylom", "msn"},
    };
    for (const auto& c : cases) {
        Start(c.commandLine);
        EXPECT_EQ(Read("systemmode"), c.expected) << c.commandLine;
        Stop();
    }
}

TEST_F(PortalTest, FirstNewSessionClearsMenuDoneLaterOnesAskForARestart) {
    Start("-msn");
    HostCode(7);
    EXPECT_FALSE(GetPortalSession().menuDone);
    EXPECT_FALSE(Game()->QueryRestartMode());
    HostCode(7);
    EXPECT_TRUE(Game()->QueryRestartMode());
    EXPECT_FALSE(Game()->QueryRestartMode());  // taken

    // The host's menu request, answered by the game, makes the next session a plain one again.
    HostCode(1);
    EXPECT_TRUE(Game()->QueryJumpToMenu());
    EXPECT_FALSE(GetPortalState().session);
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_FALSE(Game()->QueryJumpToMenu());
    HostCode(7);
    EXPECT_FALSE(Game()->QueryRestartMode());

    // Code 8 asks for a restart, whose answer starts the session (and its sound).
    Set("gameover", "1");
    HostCode(5);
    HostCode(8);
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(Game()->QueryRestartMode());
    EXPECT_TRUE(GetPortalState().session);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
}

TEST_F(PortalTest, UnknownCodesOnlyUpdateTheMute) {
    Start("-zylom");
    for (const char* code : {"0", "11", "-1", "2147483648"}) {
        GetPortalState().hostMute = true;  // a quiet reason the update must act on
        Set("windowmessage", code);
        EXPECT_FLOAT_EQ(Volume(), 0.0f) << code;
        GetPortalState().hostMute = false;
        Set("windowmessage", code);
        EXPECT_FLOAT_EQ(Volume(), kVolume) << code;
        EXPECT_FALSE(GetPortalState().paused);
        EXPECT_FALSE(GetPortalState().session);
        EXPECT_FALSE(GetPortalSession().menuRequest);
        EXPECT_FALSE(GetPortalSession().restartRequest);
        EXPECT_TRUE(GetPortalSession().menuDone);
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PortalTest, HostMuteCodes) {
    Start("-zylom");
    HostCode(2);
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    HostCode(3);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
    // The game's own mute is taken by the handler and asked by the game state's query.
    Set("mute", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(Game()->QueryMuteGame());
    Set("mute", "0");
    EXPECT_FLOAT_EQ(Volume(), kVolume);
}

TEST_F(PortalTest, SuspendCountsOnceAndResumeWithoutOneChangesNothing) {
    Start("-msn");
    HostCode(5);
    EXPECT_EQ(GetPortalPauseTime(), 0u);
    HostCode(4);
    EXPECT_TRUE(Game()->IsSuspended());
    EXPECT_FALSE(mApp->GetPlatform()->IsCursorVisible());
    Advance(300);
    HostCode(4);
    Advance(200);
    HostCode(5);
    EXPECT_EQ(GetPortalPauseTime(), 500u);
    EXPECT_FALSE(Game()->IsSuspended());
    EXPECT_TRUE(mApp->GetPlatform()->IsCursorVisible());
    Advance(100);
    HostCode(10);
    EXPECT_EQ(GetPortalPauseTime(), 500u);
}

// The game's own pause and the host's suspension stop the session clock; resuming while the game
// is paused leaves it stopped and the cursor hidden.
TEST_F(PortalTest, SessionClockStopsWhilePausedOrSuspended) {
    Start("-msn");
    HostCode(7);
    Advance(2000);
    Set("pause", "1");
    EXPECT_TRUE(GetPortalState().inBreak);
    Advance(5000);
    HostCode(4);
    Advance(5000);
    HostCode(5);
    EXPECT_EQ(GetPortalState().gameClock.GetTime(), 2000u);
    EXPECT_TRUE(mApp->GetPlatform()->IsCursorVisible());  // the pause hid nothing
    Set("pause", "0");
    Advance(1000);
    EXPECT_EQ(GetPortalState().gameClock.GetTime(), 3000u);
    EXPECT_TRUE(Commands().empty());  // no GamePause in the first mode
}

TEST_F(PortalTest, SuspensionAcrossTheTickWrap) {
    port::control::SetTime(0xFFFFF000u);
    Start("-msn");
    HostCode(7);
    DWORD before = TPlatform::GetTimer();
    HostCode(4);
    Advance(0x3000);  // past 2^32
    HostCode(5);
    EXPECT_EQ(GetPortalPauseTime(), 0x3000u);
    EXPECT_EQ(TPlatform::GetTimer(), before);
    Advance(10);
    EXPECT_EQ(TPlatform::GetTimer(), before + 10);
}

// The application clock leaves the pause time out, and the cursor and sound workers read it while
// the host suspends and resumes the game on the main thread.
TEST_F(PortalTest, PauseTimeReadFromAnotherThread) {
    Start("-msn");
    std::atomic<bool> stop{false};
    std::thread reader([&stop] {
        while (!stop.load()) {
            TPlatform::GetTimer();
            GetPortalPauseTime();
        }
    });
    DWORD before = TPlatform::GetTimer();
    for (int i = 0; i < 200; ++i) {
        HostCode(4);
        Advance(10);
        HostCode(5);
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(GetPortalPauseTime(), 2000u);
    EXPECT_EQ(TPlatform::GetTimer(), before);
}

// A handler outside the portal modes takes nothing, answers nothing and sends nothing.
TEST_F(PortalTest, OutsidePortalModeEverythingIsIgnored) {
    Start("");
    TMsnZylomHandler handler;
    TGameState::AddHandler(&handler);
    for (int code = -1; code <= 11; ++code)
        HostCode(code);
    for (const char* key :
         {"loadbroadcast", "sessionready", "cmdline", "level", "sublevel", "pause", "mute",
          "breaknow", "score", "gamemode", "gameover", "restartbutton"}) {
        EXPECT_FALSE(handler.HandleState(key, "1")) << key;
    }
    EXPECT_STREQ(handler.FilterState("systemmode", "x"), "x");
    EXPECT_STREQ(handler.FilterState("restartbutton", "x"), "x");
    EXPECT_FALSE(handler.QueryRestartMode());
    EXPECT_FALSE(handler.QueryJumpToMenu());
    EXPECT_FALSE(handler.QuerySuspend());
    EXPECT_FALSE(GetPortalState().paused);
    EXPECT_FALSE(GetPortalState().session);
    EXPECT_EQ(GetPortalPauseTime(), 0u);
    EXPECT_FLOAT_EQ(Volume(), kVolume);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PortalTest, SecondModeSwitchIsTheStatesFlag) {
    Start("");
    EnableZylomMode();
    EXPECT_TRUE(GetPortalState().zylomMode);
    EXPECT_TRUE(IsZylomMode());
    // The second mode's rule: no quiet reason, so sound even without a session.
    PortalUpdateMute();
    EXPECT_FLOAT_EQ(Volume(), kVolume);
    GetPortalState().zylomMode = false;
    GetPortalState().msnMode = true;
    PortalUpdateMute();
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
}

// Both modes on one command line: one handler, so a key acts once.
TEST_F(PortalTest, BothModesShareOneHandler) {
    Start("-msn -zylom");
    EnableMsnMode();  // "-pq=" would switch it on again
    EXPECT_EQ(TGameState::GetHandlers().size(), 1u);
    HostCode(7);
    Set("breaknow", "1");
    EXPECT_EQ(Commands(), Texts{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"});
}

TEST_F(PortalTest, CommercialIntervalFromTheCommandLine) {
    const struct {
        const char* line;
        int interval;
    } cases[] = {
        {"-zylom -com_interval", -1},  // at the very end: absent
        {"-zylom -com_interval=", 0},
        {"-zylom -com_interval=abc", 0},
        {"-zylom -com_interval=-5", -5},
        {"-zylom -com_interval=120 -x", 120},
        {"-zylom", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMsnZylomHandler::ReadCommercialInterval(c.line), c.interval) << c.line;
        Start(c.line);
        EXPECT_EQ(GetPortalSession().commercialInterval, c.interval) << c.line;
        Stop();
    }
    // The option sitting at the end of a text held in a buffer of exactly its size.
    std::vector<char> exact(std::begin("-com_interval"), std::end("-com_interval"));
    EXPECT_EQ(TMsnZylomHandler::ReadCommercialInterval(exact.data()), -1);
}

TEST_F(PortalTest, RestartButtonAfterTheCommercialInterval) {
    Start("-zylom -com_interval=30");
    HostCode(7);
    EXPECT_EQ(Read("restartbutton"), "0");
    Set("restartbutton", "1");
    Advance(31000);
    EXPECT_EQ(Read("restartbutton"), "1");
    Set("restartbutton", "1");  // no score submitted yet
    EXPECT_TRUE(Commands().empty());
    Set("gameover", "1");
    ClearCommands();
    Set("restartbutton", "1");
    EXPECT_EQ(Commands(), Texts{"Restart"});
    EXPECT_FALSE(GetPortalState().paused);
}

TEST_F(PortalTest, RestartButtonNeverInTheFirstModeOrWithoutAnInterval) {
    Start("-msn -com_interval=0");
    EXPECT_EQ(GetPortalSession().commercialInterval, -1);  // read only in the second mode
    HostCode(7);
    Advance(10000);
    Set("gameover", "1");
    GetPortalSession().commercialInterval = 0;
    GetPortalSession().scoreSubmitted = true;
    ClearCommands();
    Set("restartbutton", "1");
    EXPECT_TRUE(Commands().empty());

    Stop();
    Start("-zylom");
    HostCode(7);
    Advance(100000);
    EXPECT_EQ(Read("restartbutton"), "0");
}

TEST_F(PortalTest, LevelsGoIntoTheSecondModesScore) {
    Start("-zylom");
    HostCode(7);
    SetInt("sublevel", 4);
    SetInt("level", 2);  // takes the stored sublevel along
    EXPECT_EQ(GetPortalSession().level, 2);
    EXPECT_EQ(GetPortalSession().sublevel, 4);
    SetInt("sublevel", 5);
    SetInt("score", 900);
    ClearCommands();
    Set("gameover", "1");
    EXPECT_EQ(Commands().front(),
              "ScoreSubmit(\"<game><score>900</score><time>0</time><level>2</level>"
              "<sublevel>5</sublevel></game>\")");
    EXPECT_TRUE(GetPortalSession().scoreSubmitted);
}

// Without a host window a command is dropped: logged once per command, and never a suspension
// that no host could end.
TEST_F(PortalTest, WithoutAHostCommandsAreLoggedOnceAndDropped) {
    testing_support::LogCapture log;
    Start("-msn", false);
    HostCode(7);
    Set("breaknow", "1");
    Set("breaknow", "1");
    Set("gamemode", "x");
    EXPECT_FALSE(GetPortalState().paused);
    EXPECT_EQ(GetPortalSession().breakpoint, 2);
    std::string text;
    for (const std::string& message : log.Messages())
        text += message + "\n";
    EXPECT_EQ(testing_support::CountOccurrences(text, "GameBreak"), 1u) << text;
    EXPECT_EQ(testing_support::CountOccurrences(text, "GameReady"), 1u) << text;
}

}  // namespace
}  // namespace online_test
