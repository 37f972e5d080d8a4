// The hiscore screens as the game shows them, headless: the game's widgets under the window
// system (widgetfixture.h), the shipped "scripts/hiscores.lua" and "scripts/hiscoresubmit.lua"
// read from the source tree as memory files, the game settings with one player, "Ann", and
// their hiscore client pointed at a fake hiscore service on 127.0.0.1 through a
// "hiscoreserver.txt" in the test's own current folder, with short time limits.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/prefs/crypt.h"
#include "foundation/prefs/stringtable.h"
#include "online/bvhiscores.h"
#include "online/hiscorestore.h"
#include "platform/platform.h"
#include "port/control.h"
#include "screens/gamesettings.h"
#include "screens/hiscoresubmit.h"
#include "screens/hiscorewindow.h"
#include "screens/identity.h"
#include "support/fakehiscore.h"
#include "support/tempdir.h"
#include "ui/message.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "widgetfixture.h"

namespace screens_test {

constexpr const char kHiscoreKey[] = "Umbrava12Key";
constexpr const char kUnableToConnect[] = "Unable to connect to server. Please try again later.";

// A local score of the classic mode at the rank.
inline THiscoreEntry LocalScore(int rank, const char* name, int score, const char* guid,
                                bool submitted = false) {
    THiscoreEntry entry;
    entry.rank = rank;
    entry.name = name;
    entry.score = score;
    entry.guid = guid;
    entry.gameData = "data";
    entry.submitted = submitted;
    return entry;
}

// n scores of the service, ranks 1 to n, from 1000 down.
inline std::vector<testing_support::HiscoreRow> ServiceRows(int n) {
    std::vector<testing_support::HiscoreRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({"Player " + std::to_string(i), 1000 - i, i, "d", "g" + std::to_string(i)});
    return rows;
}

class HiscoreScreenTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(mService.IsRunning());
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        SetUserDataRoot(mDir.File("user").c_str());
        std::filesystem::create_directories(mDir.File("user"));
        TPlatform::SetConfig("encryptionkey", kHiscoreKey);
        TPlatform::SetConfig("bvgamehandle", "umbrava");
        UseTimeouts(false);
        PointAt(mService.Url());
        // The labels of the shipped string table.
        mStrings = testing_support::ReadFileBytes(std::string(GAME_ASSETS) + "/strings.xml");
        RegisterMemoryFile("strings.xml", mStrings.data(), static_cast<uint32_t>(mStrings.size()));
        ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadFile("strings.xml"));
        for (auto& [name, text] : mScripts) {
            text = testing_support::ReadFileBytes(std::string(GAME_ASSETS) + "/" + name);
            ASSERT_FALSE(text.empty()) << name;
            RegisterMemoryFile(name.c_str(), text.data(), static_cast<uint32_t>(text.size()));
        }
    }
    void TearDown() override {
        GGameSettings::Destroy();
        WidgetTest::TearDown();
        for (auto& [name, text] : mScripts)
            RegisterMemoryFile(name.c_str(), nullptr, 0);
        RegisterMemoryFile("strings.xml", nullptr, 0);
    }

    // One reply for every request, since the screen asks for the categories and then at once for
    // the scores: five categories t1 to t5 ("Daily" ... "Ever"), the rows (plain names only), and
    // for a submission whether the score made the table (none: no answer to one).
    void AnswerEverything(const std::vector<testing_support::HiscoreRow>& rows,
                          const char* submitted = "") {
        std::string inner =
            "<tables><table table=\"t1\" name=\"Daily\"/><table table=\"t2\" name=\"Weekly\"/>"
            "<table table=\"t3\" name=\"Monthly\"/><table table=\"t4\" name=\"Yearly\"/>"
            "<table table=\"t5\" name=\"Ever\"/></tables><scores>";
        for (const auto& row : rows) {
            inner += "<score name=\"" + row.name + "\" score=\"" + std::to_string(row.score) +
                     "\" rank=\"" + std::to_string(row.rank) + "\" data=\"" + row.data +
                     "\" guid=\"" + row.guid + "\"";
            if (row.account) inner += " account=\"true\"";
            if (row.anonymous) inner += " anonymous=\"true\"";
            inner += "/>";
        }
        mService.AnswerText(200, testing_support::HiscoreReply(inner + "</scores>" + submitted));
    }

    // The client's time limits. The fake service answers at once, but on a machine busy with the
    // whole suite (a sanitizer's build among it) an answer can take seconds: the limits are
    // generous, and a wait for an answer ends as soon as it has come. A case whose service stalls
    // on purpose takes a short limit without a received byte, which no answer has to meet.
    static void UseTimeouts(bool forAStall) {
        port::control::HttpTimeouts timeouts;
        timeouts.connectMs = 10000;
        timeouts.idleMs = forAStall ? 1500 : 10000;
        timeouts.requestMs = 30000;
        port::control::SetHttpTimeouts(timeouts);
    }

    void PointAt(const std::string& address) {
        ASSERT_TRUE(testing_support::WriteFileBytes(mDir.File("hiscoreserver.txt"), address));
    }
    // The player's local classic table, written before the settings read it.
    void SaveLocal(std::vector<THiscoreEntry> entries) {
        THiscoreStore store(true);
        store.Tables()[kGameModeNames[0]] = THiscoreTable{kGameModeNames[0], std::move(entries)};
        store.Save(mCrypt);
    }
    std::string StoreBytes() const {
        return testing_support::ReadFileBytes(mDir.File("user/hiscore.dat"));
    }

    // The settings with the player "Ann" (or the name), then the screen from the shipped script
    // under the dialog.
    THiscore* OpenScreen(const char* player = "Ann") {
        GGameSettings::Create();
        GGameSettings::Get()->CreateNewUser(player);
        EXPECT_TRUE(mManager->RunScriptFor(mDialog, "scripts/hiscores.lua"));
        auto* screen = TWindow::CastTo<THiscore>(mDialog->FindChild("hiscores"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // A button press as the screen's buttons send it; whether it was consumed.
    static bool Press(THiscore* screen, const char* name) {
        TMessage message(TMessage::kButtonPress, name);
        return screen->OnMessage(&message);
    }

    // Runs the modal's timers on the fake clock, 20 ms a turn, until done answers true (a minute of
    // real time at most, for the service's worker).
    bool RunUntil(TModalWindow* modal, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Advance(THiscore::kPollInterval);
            modal->UpdateTasks(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The screen's states from now until it stops waiting, each once, in order.
    std::vector<int> StatesUntilSettled(THiscore* screen) {
        std::vector<int> states{screen->GetState()};
        RunUntil(mDialog, [&] {
            if (screen->GetState() != states.back()) states.push_back(screen->GetState());
            return screen->GetState() != THiscore::kWaitingForCategories &&
                   screen->GetState() != THiscore::kWaitingForScores;
        });
        return states;
    }

    bool Shown(const char* name) {
        TWindowManager* manager = TWindowManager::Get();
        TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
        TWindow* window = top != nullptr ? top->FindChild(name) : nullptr;
        if (window == nullptr && mDialog != nullptr) window = mDialog->FindChild(name);
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    std::string TextOf(TWindow* within, const char* name) {
        auto* text = TWindow::CastTo<TText>(within->FindChild(name));
        return text != nullptr ? text->GetText().c_str() : "<none>";
    }

    testing_support::TempDir mDir;
    testing_support::FakeHiscoreService mService{kHiscoreKey};
    TCrypt mCrypt{kHiscoreKey};
    std::string mStrings;
    std::vector<std::pair<std::string, std::string>> mScripts = {{"scripts/hiscores.lua", ""},
                                                                 {"scripts/hiscoresubmit.lua", ""}};
};

}  // namespace screens_test
