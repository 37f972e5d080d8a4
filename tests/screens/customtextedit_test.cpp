// The game's text field through the window script, with keys and clicks injected through the
// port and pumped by the application's event pump: the initial text that a click or the first
// edit clears, the companion window, and one typing sound per accepted character (short tones
// stand in for the sound files, played on the headless sound device).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/soundmanager.h"
#include "foundation/file/fileindex.h"
#include "foundation/random.h"
#include "platform/assetmap.h"
#include "platform/platformevent.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "screens/customtextedit.h"
#include "support/tinysounds.h"
#include "ui/image.h"
#include "ui/testwindows.h"
#include "ui/textedit.h"
#include "ui/windowstyle.h"
#include "widgetfixture.h"

namespace screens_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kSoundFiles[] = {"audio/sfx/sfx_typing_01.ogg", "audio/sfx/sfx_typing_02.ogg",
                                       "audio/sfx/sfx_typing_03.ogg",
                                       "audio/sfx/sfx_typing_04.ogg"};
constexpr const char kOggBytes[] = "OggS";

class TextFieldTest : public WidgetTest {
protected:
    void SetUp() override {
        port::control::SetSleepAdvancesClock(true);
        WidgetTest::SetUp();
        for (const char* name : kSoundFiles)
            RegisterMemoryFile(name, kOggBytes, sizeof kOggBytes);
        mApp->CreateSoundManager();
        mApp->GetSoundManager()->SetWorkerPace({0, 500});
        mTones = std::make_unique<testing_support::TinySounds>();
        mTones->seconds = 30.0;
        mBox = uitest::MakeWindow(mDialog, {10, 10, 390, 290}, "box", &mJournal);
    }
    void TearDown() override {
        WidgetTest::TearDown();
        for (const char* name : kSoundFiles)
            RegisterMemoryFile(name, nullptr, 0);
    }

    // A field made by the script, moved into the box (a window that notes the clicks that reach
    // it), at (10, 20) of the box: (20, 30) on the screen.
    TCustomTextEdit* Field(const std::string& keys) {
        auto* field = Make<TCustomTextEdit>(
            "TextEdit{ name = 'field', x = 10, y = 20, w = 300, h = 20, " + keys + " }", "field");
        EXPECT_NE(field, nullptr) << keys;
        if (field == nullptr) return nullptr;
        mDialog->RemoveChild(field);
        mBox->AddChild(field, true);
        return field;
    }
    // The events the port has for the program, handed to the window manager, until the pump
    // has had nothing for a few turns in a row.
    void Pump() {
        for (int turn = 0, idle = 0; turn < 200 && idle < 3; ++turn) {
            TPlatformEvent event;
            mApp->GetEvent(event);
            idle = event.type == kEventIdle ? idle + 1 : 0;
            mManager->HandleEvent(event);
        }
    }
    void Type(const std::string& text) {
        port::control::InjectText(text);
        Pump();
    }
    void ClickAt(int x, int y) {
        port::control::InjectMouseMoveClient(mApp->GetPlatform()->GetMainWindow(), x, y);
        port::control::InjectButton(port::MouseButton::Left, true);
        port::control::InjectButton(port::MouseButton::Left, false);
        Pump();
    }
    // How many times each typing sound has been started.
    std::array<size_t, 4> Plays() {
        std::array<size_t, 4> plays{};
        for (size_t i = 0; i < plays.size(); ++i) {
            std::shared_ptr<TSound> sound = mSounds.GetSound(
                str::Format("audio/sfx/sfx_typing_%02d.ogg?group=1000", static_cast<int>(i + 1)));
            plays[i] = sound != nullptr ? sound->GetPlayingCount() : 0;
        }
        return plays;
    }
    // Which sound (1 to 4) the last step started; 0 for none, -1 for more than one.
    int Played(const std::array<size_t, 4>& before) {
        std::array<size_t, 4> after = Plays();
        int played = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            played = played == 0 && after[i] == before[i] + 1 ? static_cast<int>(i) + 1 : -1;
        }
        return played;
    }
    static bool Shown(TWindow* window) { return (window->GetFlags() & TWindow::kVisible) != 0; }

    // Made after the application object, which installs the file builders.
    std::unique_ptr<testing_support::TinySounds> mTones;
    // The sounds as the asset manager holds them for the field.
    TAssetMap mSounds;
    uitest::TTestWindow* mBox = nullptr;
};

TEST_F(TextFieldTest, AScriptsTextEditIsTheGamesField) {
    TCustomTextEdit* field = Field("label = 'Ada'");
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetClassName(), "TCustomTextEdit");
    for (TClassId id :
         {TCustomTextEdit::TypeId(), TTextEdit::TypeId(), TText::TypeId(), TWindow::TypeId()})
        EXPECT_TRUE(field->IsKindOf(id));
    EXPECT_FALSE(field->IsKindOf(TImage::TypeId()));
    EXPECT_TRUE(field->IsCleared()) << "no initial text waits without clearinitial";
    EXPECT_EQ(field->GetText(), str("Ada"));
}

TEST_F(TextFieldTest, TheInitialTextGoesAtTheFirstClickOrEdit) {
    struct Case {
        const char* keys;
        const char* action;  // "click", "type", "backspace"
        const char* after;
        bool secondClickReachesTheBox;
    };
    const Case cases[] = {
        {"label = 'Your name', clearinitial = true", "click", "", true},
        {"label = 'Your name', clearinitial = true", "type", "a", true},
        {"label = 'Your name', clearinitial = true", "backspace", "", true},
        {"label = 'Ada', clearinitial = false", "click", "Ada", true},
        {"label = 'Ada'", "type", "Adaa", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + c.action);
        TCustomTextEdit* field = Field(c.keys);
        ASSERT_NE(field, nullptr);
        bool clearing = std::string(c.keys).find("true") != std::string::npos;
        EXPECT_EQ(field->IsCleared(), !clearing);
        mJournal.clear();
        mManager->SetFocusWindow(field);
        if (std::string(c.action) == "click") {
            ClickAt(40, 40);
            // The first click on a waiting text is the field's alone.
            EXPECT_EQ(Entries("box.up").empty(), clearing);
        } else if (std::string(c.action) == "type") {
            Type("a");
        } else {
            Type("\b");
        }
        EXPECT_EQ(field->GetText(), str(c.after));
        EXPECT_TRUE(field->IsCleared());
        // A second click goes on as usual: the text stays, the field keeps the focus and the
        // caret at the end, and the release travels on.
        mJournal.clear();
        ClickAt(40, 40);
        EXPECT_EQ(field->GetText(), str(c.after));
        EXPECT_EQ(mManager->GetFocusWindow(), field);
        EXPECT_EQ(field->GetCaret(), field->GetText().Length());
        EXPECT_EQ(!Entries("box.up").empty(), c.secondClickReachesTheBox);
        mBox->RemoveChild(field);
        delete field;
    }
}

TEST_F(TextFieldTest, TheCompanionShowsWhileThereIsText) {
    ASSERT_EQ(Run("Window{ name = 'ok', x = 0, y = 200, w = 40, h = 20 }()"), "");
    TWindow* ok = mDialog->FindChild("ok");
    ASSERT_NE(ok, nullptr);
    ok->SetFlags(ok->GetFlags() & ~uint32_t{TWindow::kVisible});
    TCustomTextEdit* field = Field("enablewindow = 'ok', length = 4");
    EXPECT_EQ(field->GetEnableWindow(), str("ok"));
    mManager->SetFocusWindow(field);

    struct Step {
        const char* typed;
        const char* text;
        bool shown;
    };
    const Step steps[] = {
        {"a", "a", true},
        {"b", "ab", true},
        {"\b", "a", true},
        {"\b", "", false},
        {"\b", "", false},
        {"x", "x", true},
        {"yz", "xyz", true},
        // Refused by the length: the companion is left as it was (hidden here by hand).
        {"!", "xyz", false},
    };
    for (const Step& step : steps) {
        if (std::string(step.typed) == "!")
            ok->SetFlags(ok->GetFlags() & ~uint32_t{TWindow::kVisible});
        Type(step.typed);
        EXPECT_EQ(field->GetText(), str(step.text)) << step.typed;
        EXPECT_EQ(Shown(ok), step.shown) << step.typed;
    }

    // The companion was found in the field's whole modal, not only among the field's siblings
    // (the field is in the box). A field taken out of every modal has nowhere to look: its
    // edits go on and the companion stays as it is.
    mBox->RemoveChild(field);
    field->SetText(str());
    EXPECT_TRUE(field->CanEdit(TTextEdit::kInsert, 'q'));
    EXPECT_FALSE(Shown(ok));
    ok->SetFlags(ok->GetFlags() | TWindow::kVisible);
    EXPECT_TRUE(field->CanEdit(TTextEdit::kMove, '\b'));
    EXPECT_TRUE(Shown(ok));
    delete field;
}

TEST_F(TextFieldTest, AnAcceptedEditHidesTheStaleWindow) {
    ASSERT_EQ(Run("Window{ name = 'error', x = 0, y = 200, w = 40, h = 20 }()"), "");
    TWindow* error = mDialog->FindChild("error");
    ASSERT_NE(error, nullptr);
    TCustomTextEdit* field = Field("hidewindow = 'error', length = 2");
    EXPECT_EQ(field->GetHideWindow(), str("error"));
    mManager->SetFocusWindow(field);
    // Shown again (a refusal) before each edit: the edit hides it unless it was refused.
    const struct {
        const char* typed;
        bool shown;
    } steps[] = {{"a", false}, {"\b", false}, {"xy", false}, {"z", true}};
    for (const auto& step : steps) {
        error->SetFlags(error->GetFlags() | TWindow::kVisible);
        Type(step.typed);
        EXPECT_EQ(Shown(error), step.shown) << step.typed;
    }
}

TEST_F(TextFieldTest, EachAcceptedCharacterPlaysOneTypingSound) {
    TCustomTextEdit* field = Field("length = 6");
    for (const char* name : kSoundFiles)
        mSounds.AddAsset(str(name) + "?group=1000", nullptr, false);
    ASSERT_EQ(Plays(), (std::array<size_t, 4>{})) << "nothing plays before the typing";
    mManager->SetFocusWindow(field);

    // The same generator, from the same seed, picks the sounds.
    TRandom expectedRandom;
    std::vector<int> expected;
    std::vector<int> played;
    for (char c : std::string("abcdefg")) {
        std::array<size_t, 4> before = Plays();
        Type(std::string(1, c));
        played.push_back(Played(before));
        if (field->GetText().Length() == expected.size() + 1u)
            expected.push_back(static_cast<int>(expectedRandom.NextDouble() * 4) + 1);
        else
            expected.push_back(0);
    }
    EXPECT_EQ(field->GetText(), str("abcde"));
    // The sixth and seventh characters are refused by the length: silence.
    EXPECT_EQ(expected.back(), 0);
    EXPECT_THAT(played, ElementsAreArray(expected));
    // A backspace and the moves play nothing.
    std::array<size_t, 4> before = Plays();
    Type("\b");
    EXPECT_EQ(Played(before), 0);
    EXPECT_EQ(field->GetText(), str("abcd"));
    // A sound group of its own.
    EXPECT_EQ(mSounds.GetSound("audio/sfx/sfx_typing_01.ogg?group=1000")->GetGroup(), 1000);
}

}  // namespace
}  // namespace screens_test
