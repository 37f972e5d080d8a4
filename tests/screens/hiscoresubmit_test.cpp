// The score submission dialog from its shipped script, opened by the hiscore screen, against a
// fake hiscore service: the send button and the fields, who the score goes under, the owner's
// answer to an accepted score, failures (the store file untouched), and texts with quotes,
// backslashes and line breaks, which reach the service and the fields unchanged.
#include <gtest/gtest.h>

#include <string>

#include "hiscorescreenfixture.h"
#include "ui/button.h"
#include "ui/textedit.h"

namespace screens_test {
namespace {

// An attribute of the score document as the service reads it, its entities replaced.
std::string Attribute(const std::string& document, const std::string& name) {
    const std::string opener = " " + name + "=\"";
    const size_t start = document.find(opener);
    if (start == std::string::npos) return "<absent>";
    const size_t from = start + opener.size();
    std::string value = document.substr(from, document.find('"', from) - from);
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                        {"&apos;", "'"},
                                        {"&#10;", "\n"},
                                        {"&lt;", "<"},
                                        {"&amp;", "&"}}) {
        for (size_t at = value.find(entity); at != std::string::npos;
             at = value.find(entity, at + plain.size()))
            value.replace(at, entity.size(), plain);
    }
    return value;
}

class HiscoreSubmitTest : public HiscoreScreenTest {
protected:
    // The screen over a local table holding one unsubmitted score of the player, and the dialog
    // opened from it.
    THiscoreSubmit* OpenDialog(const char* player = "Ann") {
        SaveLocal({LocalScore(1, player, 300, "g1")});
        mStoreBefore = StoreBytes();
        mScreen = OpenScreen(player);
        if (mScreen == nullptr) return nullptr;
        EXPECT_TRUE(mScreen->ScoreAvailable());
        EXPECT_FALSE(Press(mScreen, "submit"));
        return TopDialog();
    }
    THiscoreSubmit* TopDialog() { return TWindow::CastTo<THiscoreSubmit>(mManager->GetTopModal()); }
    TTextEdit* Field(THiscoreSubmit* dialog, const char* name) {
        return TWindow::CastTo<TTextEdit>(dialog->FindChild(name));
    }
    // A text field's change as the field reports it; whether the dialog consumed it.
    static bool Changed(THiscoreSubmit* dialog, const char* name) {
        TMessage message(TMessage::kTextEditChanged, name);
        return dialog->OnMessage(&message);
    }
    // Polls the dialog until it is off the stack or shows its error.
    bool Finish(THiscoreSubmit* dialog) {
        return RunUntil(dialog,
                        [&] { return mManager->GetTopModal() != dialog || Shown("submiterror"); });
    }
    std::string Global(const char* name) { return Run(std::string("return ") + name); }

    THiscore* mScreen = nullptr;
    std::string mStoreBefore;
};

TEST_F(HiscoreSubmitTest, TheSendButtonFollowsTheFields) {
    THiscoreSubmit* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Global("gNameEdit"), "Ann");
    EXPECT_EQ(Global("gAccountEdit"), "");
    EXPECT_EQ(Global("gRemember"), "false");
    EXPECT_EQ(Global("gEligibleScore"), "300");
    EXPECT_EQ(Run("return GetLabel('nameedit')"), "Ann");
    EXPECT_TRUE(Shown("submittoserver"));
    EXPECT_TRUE(Shown("entry"));
    EXPECT_FALSE(Shown("submitconnect"));
    EXPECT_FALSE(Shown("submiterror"));

    Field(dialog, "nameedit")->SetText("");
    EXPECT_TRUE(Changed(dialog, "nameedit"));
    EXPECT_FALSE(Shown("submittoserver"));
    Field(dialog, "accountedit")->SetText("acc");
    EXPECT_TRUE(Changed(dialog, "accountedit"));
    EXPECT_TRUE(Shown("submittoserver"));
    Field(dialog, "accountedit")->SetText("");
    Field(dialog, "nameedit")->SetText("Bo");
    EXPECT_TRUE(Changed(dialog, "nameedit"));
    EXPECT_TRUE(Shown("submittoserver"));
    Field(dialog, "nameedit")->SetText("");
    EXPECT_TRUE(Changed(dialog, "nameedit"));
    EXPECT_FALSE(Shown("submittoserver"));
    // Other messages are the modal window's.
    TMessage press(TMessage::kButtonPress, "nameedit");
    EXPECT_FALSE(dialog->OnMessage(&press));
}

TEST_F(HiscoreSubmitTest, AnAcceptedScoreShowsTheOwnersTable) {
    for (const bool entered : {true, false}) {
        SCOPED_TRACE(entered ? "entered" : "did not qualify");
        const size_t earlier = mService.Requests().size();
        THiscoreSubmit* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        AnswerEverything(ServiceRows(3), entered ? "<score rank=\"3\"/>" : "<ok/>");
        // The script's send button, with no account: the player name and no password.
        Field(dialog, "passedit")->SetText("unused");
        auto* send = TWindow::CastTo<TButton>(dialog->FindChild("submittoserver"));
        ASSERT_NE(send, nullptr);
        send->DoAction();
        // The command the press queued, run as the modal loop would.
        EXPECT_EQ(Run("for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end "
                      "gCommandQueue = {}"),
                  "");
        EXPECT_TRUE(Shown("submitconnect"));
        EXPECT_FALSE(Shown("entry"));
        ASSERT_TRUE(Finish(dialog));
        EXPECT_NE(mManager->GetTopModal(), static_cast<TModalWindow*>(dialog));
        EXPECT_EQ(mScreen->GetSubmitResult(),
                  entered ? THiscore::kEntered : THiscore::kNotQualified);
        EXPECT_EQ(mScreen->GetState(), THiscore::kWaitingForCategories);
        ASSERT_TRUE(RunUntil(mDialog,
                             [&] { return mScreen->GetState() != 1 && mScreen->GetState() != 2; }));
        EXPECT_EQ(mScreen->GetState(), THiscore::kOnline) << mScreen->GetErrorText().c_str();
        EXPECT_EQ(Shown("congratulations"), entered);
        EXPECT_EQ(Shown("dnq"), !entered);
        EXPECT_FALSE(Shown("yourrankglobalinfo"));

        const auto requests = mService.Requests();
        ASSERT_GE(requests.size(), earlier + 1);
        EXPECT_EQ(requests[earlier].Field("action"), "submit");
        EXPECT_EQ(Attribute(requests[earlier].document, "name"), "Ann");
        EXPECT_EQ(Attribute(requests[earlier].document, "password"), "<absent>");
        EXPECT_EQ(requests.back().Field("action"), "get");

        mManager->ProcessPostedMessages();
        mDialog->DeleteChildren();
        GGameSettings::Destroy();
    }
}

TEST_F(HiscoreSubmitTest, AFailureShowsTheMessageAndKeepsTheStore) {
    THiscoreSubmit* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    mService.AnswerMessage("Wrong password, sorry");
    EXPECT_EQ(Run("SubmitToServer('Ann', 'acc', 'pw', true)"), "");
    ASSERT_TRUE(Finish(dialog));
    EXPECT_EQ(mManager->GetTopModal(), static_cast<TModalWindow*>(dialog));
    EXPECT_TRUE(Shown("submiterror"));
    EXPECT_EQ(TextOf(dialog, "submiterror"), "Wrong password, sorry");
    EXPECT_FALSE(Shown("submitconnect"));
    EXPECT_TRUE(Shown("submiterrorok"));
    EXPECT_EQ(StoreBytes(), mStoreBefore);
    EXPECT_EQ(mScreen->GetState(), THiscore::kLocal);

    // OK goes back to the entry mode; a closed port fails the same way.
    EXPECT_EQ(Run("SwitchModes(false)"), "");
    EXPECT_TRUE(Shown("entry"));
    EXPECT_FALSE(Shown("submiterror"));
    PointAt("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/go/hiscore");
    EXPECT_EQ(Run("SubmitToServer('Ann', '', '', false)"), "");
    ASSERT_TRUE(Finish(dialog));
    EXPECT_EQ(TextOf(dialog, "submiterror"), "Wrong password, sorry");
    EXPECT_EQ(StoreBytes(), mStoreBefore);
}

TEST_F(HiscoreSubmitTest, QuotesAndLineBreaksReachTheServiceAndTheFieldsUnchanged) {
    const std::string password = "a'b\"c\\";
    const std::string player = "Ann\nB";
    THiscoreSubmit* dialog = OpenDialog(player.c_str());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Global("gNameEdit"), player);

    // The player name with its line break, sent as it is (and refused).
    mService.AnswerMessage("closed");
    EXPECT_EQ(Run("SubmitToServer(gNameEdit, '', '', false)"), "");
    ASSERT_TRUE(Finish(dialog));
    ASSERT_EQ(mService.Requests().size(), 1u);
    EXPECT_EQ(Attribute(mService.Requests()[0].document, "name"), player);
    EXPECT_EQ(StoreBytes(), mStoreBefore);

    // Remembered: the next dialog pre-fills the account and the password.
    EXPECT_EQ(Run("SwitchModes(false)"), "");
    mService.AnswerText(200, testing_support::HiscoreReply("<ok/>"));
    lua_pushstring(L, "gTestPassword");
    lua_pushstring(L, password.c_str());
    lua_settable(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(Run("SubmitToServer('', 'acc', gTestPassword, true)"), "");
    ASSERT_TRUE(Finish(dialog));
    // (The screen then asks for the categories.)
    ASSERT_GE(mService.Requests().size(), 2u);
    EXPECT_EQ(Attribute(mService.Requests()[1].document, "name"), "acc");
    EXPECT_EQ(Attribute(mService.Requests()[1].document, "password"), password);
    mManager->ProcessPostedMessages();

    EXPECT_FALSE(Press(mScreen, "submit"));
    THiscoreSubmit* again = TopDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Global("gNameEdit"), player);
    EXPECT_EQ(Global("gAccountEdit"), "acc");
    EXPECT_EQ(Global("gPassEdit"), password);
    EXPECT_EQ(Global("gRemember"), "true");
    EXPECT_EQ(Global("gEligibleScore"), "0");
    EXPECT_EQ(Run("return GetLabel('accountedit')"), "acc");
    EXPECT_EQ(Run("return GetLabel('passedit')"), password);
    EXPECT_EQ(Run("return GetButtonToggleState('remember')"), "true");
}

TEST_F(HiscoreSubmitTest, TheVariablesTextOfOrdinaryValues) {
    THiscoreSubmit* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(dialog->GetVariablesText().c_str()),
              "gNameEdit='Ann'; gAccountEdit=''; gPassEdit=''; gRemember=false; "
              "gEligibleScore=300");
}

}  // namespace
}  // namespace screens_test
