// The event loop as one table: injected events, what the game answers to each, and what reaches
// the window manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamefixture.h"
#include "gamesound/soundscheme.h"
#include "platform/platformevent.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "screens/gamesettings.h"
#include "screens/mainloop.h"
#include "simulation/data/locationdata.h"
#include "simulation/world/world.h"
#include "support/logcapture.h"
#include "support/worldrecorders.h"

namespace screens_test {
namespace {

// The sound event counted below as the water fall's replay; only "back in a game" expects it, and
// exactly once.
constexpr int kSoundWaterFall = 58;
// Counted in the log per case: "close without the question quits, logged once" expects one such
// line even though it sends two closes.
constexpr char kCloseLine[] = "The close request could not run scripts/quitverify.lua";
// Counted in the log per case: each system's-end case expects one line, even when the end arrives
// twice.
constexpr char kSystemEndLine[] = "The system asked the program to end";

// Only type, value and position are set; every other field keeps its default, which is all the
// loop's answers read in these cases.
TPlatformEvent MakeEvent(int type, int value = 0, int x = 0, int y = 0) {
    TPlatformEvent event;
    event.type = type;
    event.value = value;
    event.x = x;
    event.y = y;
    return event;
}

// The game's world with a "Water Fall" bound, so that its sound can be replayed.
void GiveTheWorldAWaterFall() {
    // Each case calls this again inside its own run, so once the place is bound the world is left
    // as it is and the location is not made twice.
    GWorld& world = GWorld::Instance();
    if (world.GetPlace(GWorld::kWaterFall) != nullptr) return;
    // The definition must be registered before CreateLocation can find "Water Fall" by name, and
    // BindLocations must follow so that GetPlace(kWaterFall) resolves it.
    auto fall = std::make_unique<GLocationData>();
    fall->name = "Water Fall";
    fall->fullName = "Water Fall";
    world.GetNames().AddLocationDefinition(std::move(fall));
    ASSERT_TRUE(world.CreateLocation("Water Fall", 100, 100));
    world.BindLocations();
    ASSERT_NE(world.GetPlace(GWorld::kWaterFall), nullptr);
}

// PM_REMOVE takes the quit out of the queue, so a check also consumes it: a second call is false
// unless another quit was posted.
bool QuitPosted() {
    MSG message{};
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

using LoopTest = GameTest;

TEST_F(LoopTest, EventsAndTheirAnswers) {
    // The defaults describe a quiet run: no question asked, no quit posted, no log lines, sound
    // left on, no replay, the mouse still at -1,-1.
    struct Case {
        const char* name;
        std::vector<TPlatformEvent> events;  // a quit is added at the end
        bool quitVerify = true;              // "scripts/quitverify.lua" exists
        int worldState = GWorldPlay::kMade;
        bool schemeActive = true;
        // Expected:
        int verified = 0;
        bool quitPosted = false;
        int closeLines = 0;
        bool active = true;
        int waterPlays = 0;
        std::pair<int32_t, int32_t> mouse{-1, -1};
        // -7 is also the fallback passed to GetInt below, so expecting it means the display
        // preference was never written.
        int fullscreen = -7;
        int endLines = 0;
    };
    // The earlier cases fill fields positionally in declaration order; the later ones name their
    // fields and leave the rest at the defaults.
    const Case cases[] = {
        {"close twice runs the question twice",
         {MakeEvent(kEventClose), MakeEvent(kEventClose)},
         true,
         GWorldPlay::kMade,
         true,
         2},
        {"close without the question quits, logged once",
         {MakeEvent(kEventClose), MakeEvent(kEventClose)},
         false,
         GWorldPlay::kMade,
         true,
         0,
         true,
         1},
        {"a switch of the display mode is stored",
         {MakeEvent(kEventFullscreenSwitch, 1)},
         true,
         GWorldPlay::kMade,
         true,
         0,
         false,
         0,
         true,
         0,
         {-1, -1},
         1},
        {"to the background without a game",
         {MakeEvent(kEventActivation, 0)},
         true,
         GWorldPlay::kMade,
         true,
         0,
         false,
         0,
         false},
        {"to the background in a game",
         {MakeEvent(kEventActivation, 0)},
         true,
         GWorldPlay::kRunning,
         true,
         0,
         false,
         0,
         false},
        {"back without a game",
         {MakeEvent(kEventActivation, 1)},
         true,
         GWorldPlay::kMade,
         false,
         0,
         false,
         0,
         false},
        {"back in a game",
         {MakeEvent(kEventActivation, 1)},
         true,
         GWorldPlay::kRunning,
         false,
         0,
         false,
         0,
         true,
         1},
        {"another activation value",
         {MakeEvent(kEventActivation, 2)},
         true,
         GWorldPlay::kRunning,
         false,
         0,
         false,
         0,
         false},
        {"the mouse before a game runs",
         {MakeEvent(kEventMouseMove, 0, 30, 40)},
         true,
         GWorldPlay::kCatchingUp,
         true,
         0,
         false,
         0,
         true,
         0,
         {-1, -1}},
        {"the mouse in a game",
         {MakeEvent(kEventLeftDown, 0, 5, 6), MakeEvent(kEventKeyDown, 65, 70, 80),
          MakeEvent(kEventMouseHover, 0, 30, 40)},
         true,
         GWorldPlay::kRunning,
         true,
         0,
         false,
         0,
         true,
         0,
         {30, 40}},
        {"a first quit", {}, true},
        // The system's end (value 1) asks nothing and quits; what comes after it, another end or
        // the window's close, does nothing more.
        {.name = "the system's end quits without asking, once",
         .events = {MakeEvent(kEventClose, 1), MakeEvent(kEventClose, 1), MakeEvent(kEventClose)},
         .quitPosted = true,
         .endLines = 1},
        {.name = "a close, then the system's end: asked once, then quit",
         .events = {MakeEvent(kEventClose), MakeEvent(kEventClose, 1)},
         .verified = 1,
         .quitPosted = true,
         .endLines = 1},
        {.name = "the system's end without the question quits as well",
         .events = {MakeEvent(kEventClose, 1)},
         .quitVerify = false,
         .quitPosted = true,
         .endLines = 1},
    };
    // The preferences, the log and the quit script are removed before each case, so nothing one
    // case writes is read by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFolder() + "/prefs.dat");
        std::filesystem::remove(UserFolder() + "/logfile.txt");
        std::filesystem::remove(Asset("scripts/quitverify.lua"));
        // The script counts its own runs, so "close twice runs the question twice" expects
        // gVerified to be 2.
        if (c.quitVerify) WriteAsset("scripts/quitverify.lua", "gVerified = (gVerified or 0) + 1");
        std::vector<TPlatformEvent> events = c.events;
        // The dispatch check below compares against c.events alone, so this appended quit must end
        // the loop without being dispatched, while every injected event, even one after a system's
        // end, must be.
        events.push_back(MakeEvent(kEventQuit));
        std::vector<int> dispatched;
        bool settingsLived = false;
        RunGame([&](TPlatform*) {
            // The quit the last run's teardown posted.
            while (QuitPosted()) {
            }
            // Sounds are recorded only from here; the clear below drops anything played while the
            // water fall is set up.
            testing_support::RecordingSounds sounds;
            GiveTheWorldAWaterFall();
            sounds.played.clear();
            GWorld& world = GWorld::Instance();
            world.GetPlay().worldState = static_cast<int16_t>(c.worldState);
            // Reset to -1,-1 so only the loop can move it; "the mouse in a game" must end at
            // 30,40, the position of its last mouse event.
            world.SetLastMousePosition(-1, -1);
            GSoundScheme::Get().SetEnabled(c.schemeActive);
            GGameSettings::Create();
            GGameSettings::Get()->InitDisplay();
            size_t next = 0;
            RunEventLoop(GEventLoopEnds{
                [&](TPlatformEvent& event) {
                    // Requests past the end get the last event again. Because next still counts,
                    // with three events a fourth request makes next 4 and the check after the loop
                    // fails.
                    const TPlatformEvent& injected = events[std::min(next++, events.size() - 1)];
                    event = injected;
                },
                [&](const TPlatformEvent& event) { dispatched.push_back(event.type); }});
            // Read before Destroy, so the check shows the loop itself left the settings alive.
            settingsLived = GGameSettings::Get() != nullptr;
            GGameSettings::Destroy();
            EXPECT_EQ(next, events.size());
            // An unset global evaluates to empty text, which is what a case with no expected runs
            // compares against.
            EXPECT_EQ(Eval("gVerified").text, c.verified > 0 ? std::to_string(c.verified) : "");
            EXPECT_EQ(QuitPosted(), c.quitPosted);
            EXPECT_EQ(GSoundScheme::Get().IsEnabled(), c.active);
            int waterPlays = 0;
            for (int event : sounds.PlayedEvents())
                waterPlays += event == kSoundWaterFall;
            EXPECT_EQ(waterPlays, c.waterPlays);
            EXPECT_EQ(world.GetLastMousePosition(), c.mouse);
            EXPECT_EQ(Reloaded()->GetInt("fullscreen", -7, -1), c.fullscreen);
            // Put back to kMade so the next case's setup and the teardown start from a made world.
            world.GetPlay().worldState = GWorldPlay::kMade;
        });
        EXPECT_TRUE(settingsLived);
        std::vector<int> expected;
        for (const TPlatformEvent& event : c.events)
            expected.push_back(event.type);
        EXPECT_EQ(dispatched, expected);
        // Counted after RunGame returns, so lines written during teardown are included.
        EXPECT_EQ(testing_support::CountOccurrences(Log(), kCloseLine),
                  static_cast<size_t>(c.closeLines));
        EXPECT_EQ(testing_support::CountOccurrences(Log(), kSystemEndLine),
                  static_cast<size_t>(c.endLines));
    }
}

// With no flow of screens waiting (it ended, or failed), the quit question is the script's
// coroutine of its own: its wait for the player is a yield, which a plain call of the file would
// refuse ("attempt to yield across metamethod/C-call boundary").
TEST_F(LoopTest, TheQuitQuestionWaitsForThePlayerWithoutAFlowOfScreens) {
    // The question sets gAsked and then yields until gAnswer appears, which nothing in this test
    // sets.
    WriteAsset("scripts/quitverify.lua",
               "gAsked = 1\nwhile not gAnswer do\n    Yield()\nend\ngAnswered = 1");
    RunGame([&](TPlatform*) {
        while (QuitPosted()) {
        }
        GGameSettings::Create();
        const std::vector<TPlatformEvent> events = {MakeEvent(kEventClose), MakeEvent(kEventQuit)};
        size_t next = 0;
        // next is not clamped here: the loop must stop at the quit, the second of the two events.
        RunEventLoop(GEventLoopEnds{[&](TPlatformEvent& event) { event = events[next++]; },
                                    [](const TPlatformEvent&) {}});
        GGameSettings::Destroy();
        // Read without running Lua: text run now would be offered to the waiting question.
        auto global = [](const char* name) {
            lua_State* L = Script()->GetState();
            lua_pushstring(L, name);
            lua_gettable(L, LUA_GLOBALSINDEX);
            const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
            lua_pop(L, 1);
            return text;
        };
        // The question is still suspended at its yield: gAsked is set, gAnswered is not, and no
        // quit has been posted because no answer came.
        EXPECT_TRUE(Script()->IsYielded());
        EXPECT_EQ(global("gAsked"), "1");
        EXPECT_EQ(global("gAnswered"), "");  // still waiting for the answer
        EXPECT_FALSE(QuitPosted());
    });
    // A yield across a C call would leave this message in the log; its absence shows the question
    // ran as its own coroutine.
    EXPECT_EQ(Log().find("yield across"), std::string::npos) << Log();
    EXPECT_EQ(testing_support::CountOccurrences(Log(), kCloseLine), 0u) << Log();
}

}  // namespace
}  // namespace screens_test
