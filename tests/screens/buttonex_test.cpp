// GButtonEx and GButtonExMouseDownResponse made from Lua tables: identity and start values, the
// grey picture (pixels read back through a lock, the size limit, a failed lock, the rebuild after
// every surface was lost), the enabled look and the mouse, the Lua globals and their unbinding,
// and the glow drawn on a recording sink against the modal's clock.
#include "screens/buttonex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buttonfixture.h"
#include "platform/draw/color.h"
#include "platform/platformdata.h"
#include "platform/platformevent.h"
#include "platform/texture/texture.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "ui/image.h"
#include "ui/layeredwindow.h"

namespace buttontest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The texture's pixels row by row, read through a lock.
std::vector<uint32_t> Pixels(const std::shared_ptr<TTexture>& texture) {
    // Stays empty when there is no texture or the lock fails, so a failed read never equals a
    // non-empty expectation.
    std::vector<uint32_t> pixels;
    uint32_t* bits = nullptr;
    int pitch = 0;
    if (texture == nullptr || !texture->Lock(&bits, &pitch)) return pixels;
    // Rows are read top to bottom and left to right, so the pixel at (x, y) lands at index y *
    // width + x.
    for (int y = 0; y < texture->GetHeight(); ++y) {
        // The pitch is used as a count of 32-bit pixels per row, so any padding at a row's end is
        // skipped, not copied.
        for (int x = 0; x < texture->GetWidth(); ++x)
            pixels.push_back(bits[y * pitch + x]);
    }
    // Reached only after a successful lock, since the early return above leaves before it.
    texture->Unlock();
    return pixels;
}

// The expected grey of one pixel is the truncated integer mean of red, green and blue, with the
// alpha carried over; for 0xFFFF0000 that is 255 / 3 = 85, giving 0xFF555555.
uint32_t Grey(uint32_t pixel) {
    TColor color(pixel);
    auto grey = static_cast<uint8_t>((color.GetRed() + color.GetGreen() + color.GetBlue()) / 3);
    return TColor(grey, grey, grey, color.GetAlpha()).GetPacked();
}

// Both types are built through the creator table by id. Each must report its own class name and be
// a kind of every base listed, from GButtonEx down to TWindow.
TEST_F(ButtonExTest, IdentityCreatorsAndWindowTypes) {
    struct Case {
        TClassId id;
        const char* name;
    } cases[] = {
        {GButtonEx::TypeId(), "GButtonEx"},
        {GButtonExMouseDownResponse::TypeId(), "GButtonExMouseDownResponse"},
    };
    for (const Case& c : cases) {
        TWindow* window = TWindow::CallCreator(c.id);
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->GetClassName(), c.name);
        for (TClassId base :
             {GButtonEx::TypeId(), TButton::TypeId(), TLayeredWindow::TypeId(), TWindow::TypeId()})
            EXPECT_TRUE(window->IsKindOf(base)) << c.name;
        // AsButtonEx hands back the same pointer for the subclass too, because it is a kind of
        // GButtonEx.
        EXPECT_EQ(GButtonEx::AsButtonEx(window), window);
        delete window;
    }
    // Create returns void*, hence the cast; a plain GButtonEx is not the mouse-down subclass, so
    // the kind check goes one way only.
    auto* plain = static_cast<TWindow*>(GButtonEx::Create());
    EXPECT_FALSE(plain->IsKindOf(GButtonExMouseDownResponse::TypeId()));
    delete plain;
    // A TButton that is not a GButtonEx, and a null pointer, both give nullptr from AsButtonEx.
    TButton button;
    EXPECT_EQ(GButtonEx::AsButtonEx(&button), nullptr);
    EXPECT_EQ(GButtonEx::AsButtonEx(nullptr), nullptr);

    // The game's type list may hold other types. Only the two button entries are checked, each
    // against its own creator id, and both must appear.
    std::vector<std::string> names;
    for (const GWindowType& type : GameWindowTypes()) {
        names.push_back(type.name);
        if (std::string(type.name) == "GButtonEx") {
            EXPECT_EQ(type.creator, GButtonEx::TypeId());
        }
        if (std::string(type.name) == "GButtonExMouseDownResponse") {
            EXPECT_EQ(type.creator, GButtonExMouseDownResponse::TypeId());
        }
    }
    EXPECT_THAT(names, ::testing::IsSupersetOf({"GButtonEx", "GButtonExMouseDownResponse"}));
}

// A default-constructed button keeps the class defaults: enabled, not flashing, period 1000, range
// 0 to 164, and no tasks.
TEST_F(ButtonExTest, StartValuesBeforeAndAfterPostInit) {
    GButtonEx fresh;
    EXPECT_TRUE(fresh.IsEnabled());
    EXPECT_FALSE(fresh.IsFlashing());
    EXPECT_FALSE(fresh.IsRebuildPending());
    EXPECT_EQ(fresh.GetFlashPeriod(), 1000);
    EXPECT_EQ(fresh.GetFlashMinimum(), 0);
    EXPECT_EQ(fresh.GetFlashMaximum(), 164);
    EXPECT_TRUE(fresh.GetTasks().empty());

    // Made from a Lua table, the button is set up further: period 500 over 0 to 50, the Update
    // task registered, image0 and label taken as picture and label, and an enable global named
    // after the button.
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    EXPECT_EQ(button->GetFlashPeriod(), 500);
    EXPECT_EQ(button->GetFlashMinimum(), 0);
    EXPECT_EQ(button->GetFlashMaximum(), 50);
    EXPECT_NE(button->Find(&GButtonEx::Update), nullptr);
    EXPECT_EQ(button->GetImage(), button->FindChild("image0"));
    EXPECT_EQ(button->GetLabel(), button->FindChild("label"));
    // The normal texture is the one the picture showed when made, and a grey copy is built beside
    // it.
    EXPECT_EQ(button->GetNormalTexture(), button->GetImage()->GetTexture());
    EXPECT_NE(button->GetDisabledTexture(), nullptr);
    EXPECT_EQ(button->GetEnableFunctionName(), str("SetButtonEnabled_ok"));
}

// The redraw flag is cleared first so only the Update task can set it; 19 ms leaves it unset and
// the 20th ms sets it.
TEST_F(ButtonExTest, TheUpdateTaskRedrawsEveryTwentyMilliseconds) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    mManager->SetRedrawNeeded(false);
    Advance(19);
    mApp->UpdateTasks();
    EXPECT_FALSE(mManager->IsRedrawNeeded());
    Advance(1);
    mApp->UpdateTasks();
    EXPECT_TRUE(mManager->IsRedrawNeeded());
    Destroy(button);
}

// Eight chosen pixels mix full, partial and zero alpha in a 4 x 2 picture filled row by row, so
// colours[y * 4 + x] matches the order Pixels reads them back.
TEST_F(ButtonExTest, TheGreyPictureAveragesTheColoursAndKeepsTheAlpha) {
    const uint32_t colours[8] = {0xFFFF0000u, 0x8000FF00u, 0x400000FFu, 0xFFFFFFFFu,
                                 0x00102030u, 0xC0FE0102u, 0xFF010101u, 0x7F646464u};
    mFiles.Put("known.png", 4, 2, true, [&](int x, int y) { return colours[y * 4 + x]; });
    GButtonEx* button = Make("GButtonEx", "ok", "graphics = { 'known.png' }");
    std::vector<uint32_t> normal = Pixels(button->GetNormalTexture());
    // The normal texture must be a plain copy of the file before the grey one is judged against
    // it.
    ASSERT_EQ(normal, std::vector<uint32_t>(colours, colours + 8));
    std::vector<uint32_t> expected;
    for (uint32_t colour : colours)
        expected.push_back(Grey(colour));
    EXPECT_EQ(Pixels(button->GetDisabledTexture()), expected);
    // Worked case: 0xC0FE0102 has red 254, green 1 and blue 2; (254 + 1 + 2) / 3 = 85 = 0x55, and
    // the alpha 0xC0 stays, giving 0xC0555555.
    EXPECT_EQ(expected[5], 0xC0555555u);
}

// The width limit is inclusive: a 1024-pixel picture still gets a grey copy, a 1025-pixel one gets
// none.
TEST_F(ButtonExTest, APictureWiderThan1024MakesNoGreyCopy) {
    mFiles.PutSolid("wide.png", 1025, 8, 0xFF808080u);
    mFiles.PutSolid("edge.png", 1024, 8, 0xFF808080u);
    EXPECT_EQ(Make("GButtonEx", "wide", "graphics = { 'wide.png' }")->GetDisabledTexture(),
              nullptr);
    EXPECT_NE(Make("GButtonEx", "edge", "graphics = { 'edge.png' }")->GetDisabledTexture(),
              nullptr);
}

// A failure is injected for Lock, so the rebuilt grey copy keeps the copied colours. a.png is
// solid 0xFFFF0000, so all 40 x 20 pixels equal the normal texture's first.
TEST_F(ButtonExTest, AFailedLockKeepsTheCopiedColours) {
    GButtonEx* button = Make("GButtonEx", "ok", "graphics = { 'a.png' }");
    port::control::InjectFailure("Lock", 0x80004005u, 1);
    button->MakeDisabledTexture();
    // Failures are cleared before reading back, so the reads in the check below lock normally.
    port::control::ClearFailures();
    EXPECT_EQ(Pixels(button->GetDisabledTexture()),
              std::vector<uint32_t>(40 * 20, Pixels(button->GetNormalTexture())[0]));
}

// The button starts disabled, so its picture shows the grey texture; a weak pointer watches that
// texture without keeping it alive.
TEST_F(ButtonExTest, AfterEverySurfaceWasLostADisabledButtonIsGreyAgainWithinOneTick) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok", "enabled = false,");
    std::weak_ptr<TTexture> oldGrey = button->GetDisabledTexture();
    ASSERT_EQ(button->GetImage()->GetTexture(), oldGrey.lock());

    // The restore's waits move the fake clock instead of taking real time.
    port::control::SetSleepAdvancesClock(true);
    // Every surface is lost and the display marked broken. Events are then pumped, at most ten,
    // until the button reports a pending rebuild.
    port::control::LoseAllSurfaces();
    TPlatformData* display = mApp->GetPlatform()->GetPlatformData();
    display->MarkBroken();
    for (int turn = 0; turn < 10 && !button->IsRebuildPending(); ++turn) {
        TPlatformEvent event;
        mApp->GetEvent(event);
    }
    ASSERT_TRUE(button->IsRebuildPending());
    // One update period later the Update task rebuilds. The old grey texture is freed, and the
    // picture shows the new grey one. a.png's red 0xFFFF0000 comes out as 85, 85, 85 with alpha
    // 255.
    Advance(GButtonEx::kUpdatePeriod);
    mApp->UpdateTasks();
    EXPECT_FALSE(button->IsRebuildPending());
    EXPECT_TRUE(oldGrey.expired());
    std::shared_ptr<TTexture> grey = button->GetImage()->GetTexture();
    EXPECT_EQ(grey, button->GetDisabledTexture());
    std::vector<uint32_t> pixels = Pixels(grey);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], Grey(0xFFFF0000u));
}

// Each case binds a reference to a getter's shared pointer. The disabled case comes first, so the
// enabled one also checks that enabling restores the normal look.
TEST_F(ButtonExTest, EnabledAndDisabledLooks) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    TImage* image = button->GetImage();
    TText* label = button->GetLabel();
    struct Case {
        bool enabled;
        const std::shared_ptr<TTexture>& texture;
        float imageAlpha;
        float labelAlpha;
    } cases[] = {
        {false, button->GetDisabledTexture(), 0.9f, 0.7f},
        {true, button->GetNormalTexture(), 1.0f, 1.0f},
    };
    // Disabled shows the grey texture with picture alpha 0.9 and label alpha 0.7. Enabled shows
    // the normal texture with both at 1.0. The scale stays 1 either way.
    for (const Case& c : cases) {
        button->SetEnabled(c.enabled);
        EXPECT_EQ(button->IsEnabled(), c.enabled);
        EXPECT_EQ(image->GetTexture(), c.texture);
        EXPECT_FLOAT_EQ(image->GetScale(), 1.0f);
        EXPECT_FLOAT_EQ(image->GetAlpha(), c.imageAlpha);
        EXPECT_FLOAT_EQ(label->GetAlpha(), c.labelAlpha);
    }
}

// Disabling while rolled over drops the state back to normal at once.
TEST_F(ButtonExTest, DisablingUnderThePointerGoesBackToNormalAndSwallowsClicks) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    Pointer(kEventMouseMove, button, 5, 5);
    ASSERT_EQ(button->GetState(), TButton::kRollover);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), TButton::kNormal);

    // A disabled button still reports presses and releases as handled, so they go no further,
    // while moves return false. The state stays normal and no message is posted.
    EXPECT_TRUE(button->OnMouseDown({5, 5}));
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    EXPECT_TRUE(button->OnMouseUp({5, 5}));
    EXPECT_FALSE(button->OnMouseMove({5, 5}));
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    Idle();
    EXPECT_TRUE(Entries("message(").empty());

    // Enabled again, the same move gives rollover, and a click posts one message, recorded as the
    // dialog's name and the button's name.
    button->SetEnabled(true);
    EXPECT_FALSE(button->OnMouseMove({5, 5}));
    EXPECT_EQ(button->GetState(), TButton::kRollover);
    EXPECT_TRUE(button->OnMouseDown({5, 5}));
    EXPECT_TRUE(button->OnMouseUp({5, 5}));
    Idle();
    EXPECT_THAT(Entries("message("), ElementsAre("dialog.message(ok)"));
}

// The play screen's hint button: its action disables it. The script waits for messages as a
// dialog's does, so the action runs within the release, before TButton decides the look.
TEST_F(ButtonExTest, AReleaseWhoseActionDisablesTheButtonLeavesItGreyUnderThePointer) {
    // The button's command disables it through its own enable global.
    GButtonEx* button =
        MakeWhole("GButtonEx", "hint", "command = function() SetButtonEnabled_hint(false) end,");
    // The script loop fetches each message and runs its command, so the command runs during the
    // release itself.
    Start("while true do local _, command = HandleGetMessage() if command then command() end end");
    Pointer(kEventMouseMove, button, 5, 5);
    ASSERT_EQ(button->GetState(), TButton::kRollover);
    Pointer(kEventLeftDown, button, 5, 5);
    Pointer(kEventLeftUp, button, 5, 5);
    // The release leaves the button disabled, in normal state, showing the grey picture; later
    // moves over it or away keep that look.
    ASSERT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    EXPECT_EQ(button->GetImage()->GetTexture(), button->GetDisabledTexture());
    // The pointer still over it, and gone: the look stays.
    Pointer(kEventMouseMove, button, 6, 6);
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    Pointer(kEventMouseMove, button, 100, 100);
    EXPECT_EQ(button->GetState(), TButton::kNormal);
}

// One button has a picture but no label. The other has a label but no picture, and therefore no
// textures at all.
TEST_F(ButtonExTest, WithoutPictureOrLabelOnlyTheFlagChanges) {
    GButtonEx* noLabel = Make("GButtonEx", "nolabel", "graphics = { 'a.png' }");
    GButtonEx* noImage = Make("GButtonEx", "noimage",
                              "w = 40, h = 20, RecordingText{ name = 'label', w = 40, h = 20 }");
    ASSERT_EQ(noImage->GetImage(), nullptr);
    EXPECT_EQ(noImage->GetNormalTexture(), nullptr);
    EXPECT_EQ(noImage->GetDisabledTexture(), nullptr);
    // For both, disabling changes only the flag: the picture keeps its normal texture at alpha 1,
    // and the label stays at alpha 1. Clicks while disabled post nothing; once enabled, one click
    // posts exactly one message. The journal is cleared per button so counts don't add up across
    // them.
    for (GButtonEx* button : {noLabel, noImage}) {
        mJournal.clear();
        button->SetEnabled(false);
        EXPECT_FALSE(button->IsEnabled());
        if (TImage* image = button->GetImage()) {
            EXPECT_EQ(image->GetTexture(), button->GetNormalTexture());
            EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);
        }
        if (TText* label = button->GetLabel()) {
            EXPECT_FLOAT_EQ(label->GetAlpha(), 1.0f);
        }
        button->OnMouseDown({5, 5});
        button->OnMouseUp({5, 5});
        Idle();
        EXPECT_TRUE(Entries("message(").empty());
        button->SetEnabled(true);
        button->OnMouseDown({5, 5});
        button->OnMouseUp({5, 5});
        Idle();
        EXPECT_EQ(Entries("message(").size(), 1u) << button->GetName().c_str();
    }
}

// The table's enabled field sets the start state either way.
TEST_F(ButtonExTest, TheStyleDecidesTheStartState) {
    EXPECT_FALSE(MakeWhole("GButtonEx", "off", "enabled = false,")->IsEnabled());
    EXPECT_TRUE(MakeWhole("GButtonEx", "on", "enabled = true,")->IsEnabled());
}

// This subclass posts its message on the press. The release posts nothing more, yet OnMouseUp
// still reports it as handled.
TEST_F(ButtonExTest, TheMouseDownResponseActsOnThePress) {
    auto* button = MakeWhole<GButtonExMouseDownResponse>("GButtonExMouseDownResponse", "go");
    Pointer(kEventLeftDown, button, 5, 5);
    EXPECT_THAT(Entries("message("), ElementsAre("dialog.message(go)"));
    Pointer(kEventLeftUp, button, 5, 5);
    EXPECT_EQ(Entries("message(").size(), 1u);
    EXPECT_TRUE(button->OnMouseUp({5, 5}));
}

// The global named SetButtonEnabled_ plus the button's name toggles that button. An empty name
// gives the bare prefix as the global's name, which works too.
TEST_F(ButtonExTest, TheEnableGlobalReachesTheButtonOfItsName) {
    GButtonEx* ok = MakeWhole("GButtonEx", "ok");
    EXPECT_EQ(Run("SetButtonEnabled_ok(false)"), "");
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(Run("SetButtonEnabled_ok(true)"), "");
    EXPECT_TRUE(ok->IsEnabled());

    GButtonEx* unnamed = Make("GButtonEx", "", "w = 10, h = 10");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(Run("SetButtonEnabled_(false)"), "");
    EXPECT_FALSE(unnamed->IsEnabled());
}

// A copy of the global kept in gFirst outlives the button. The global itself becomes nil, and
// calling the copy raises an error mentioning it is no longer bound.
TEST_F(ButtonExTest, TheEnableGlobalGoesWithItsButtonButANewerOneKeepsIts) {
    GButtonEx* first = MakeWhole("GButtonEx", "ok");
    Run("gFirst = SetButtonEnabled_ok");
    Destroy(first);
    EXPECT_EQ(Global("SetButtonEnabled_ok"), "nil");
    EXPECT_THAT(Run("gFirst(true)"), HasSubstr("no longer bound"));

    // Two dialogs with an "ok" button: the older closes after the newer opened.
    GButtonEx* older = MakeWhole("GButtonEx", "ok");
    // The newer button has the same name under another modal; deleting the older must not unbind
    // the global the newer one holds.
    Push("second", {0, 0, 200, 200});
    GButtonEx* newer = MakeWhole("GButtonEx", "ok");
    ASSERT_NE(newer->GetParent(), older->GetParent());
    Destroy(older);
    EXPECT_EQ(Run("SetButtonEnabled_ok(false)"), "");
    EXPECT_FALSE(newer->IsEnabled());
    // The extra modal is popped, leaving the fixture's stack as it was.
    mManager->PopModal();
}

// The caption is a Text window, not a button, for the calls below.
TEST_F(ButtonExTest, TheFlashingGlobalSetsTheNamedButtonInTheTopModal) {
    GButtonEx* progress = MakeWhole("GButtonEx", "progress");
    Make<TWindow>("Text", "caption", "w = 0, h = 0");
    // The flash start comes from the top modal's clock, here set to 4321.
    mDialog->GetClock().SetTime(4321);
    EXPECT_EQ(Run("SetFlashing('progress', true)"), "");
    EXPECT_TRUE(progress->IsFlashing());
    EXPECT_EQ(progress->GetFlashStart(), 4321u);
    // The Lua switch makes no refresh task.
    EXPECT_EQ(progress->Find(&GButtonEx::FlashRefresh), nullptr);
    // An unknown name and a window that is no button leave the button alone. A call with no flag
    // reads it as false and clears flashing, which the check after the loop sees. None of the
    // calls raises an error.
    for (const char* call : {"SetFlashing('nowhere', false)", "SetFlashing('caption', false)",
                             "SetFlashing('progress')"}) {
        EXPECT_EQ(Run(call), "") << call;
    }
    EXPECT_FALSE(progress->IsFlashing());

    // A button under another modal than the top one is not found.
    Push("over", {0, 0, 100, 100});
    // With another modal on top, the named button is not found and stays unflashed.
    EXPECT_EQ(Run("SetFlashing('progress', true)"), "");
    EXPECT_FALSE(progress->IsFlashing());
    mManager->PopModal();

    // No modal at all: the call does nothing.
    std::vector<TModalWindow*> modals(mManager->GetModals().begin(), mManager->GetModals().end());
    for (TModalWindow* modal : modals)
        mManager->ForgetModal(modal);
    ASSERT_EQ(mManager->GetTopModal(), nullptr);
    EXPECT_EQ(Run("SetFlashing('progress', true)"), "");
    EXPECT_FALSE(progress->IsFlashing());
    // Every forgotten modal is pushed back, walking the copy from its end.
    for (auto it = modals.rbegin(); it != modals.rend(); ++it)
        EXPECT_TRUE(mManager->PushModal(*it));
}

// Switching on twice leaves one refresh task beside the Update task, two in all.
TEST_F(ButtonExTest, TheFlashingMemberKeepsOneRefreshTaskAndEndsIt) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    button->SetFlashing(true);
    button->SetFlashing(true);
    EXPECT_EQ(button->GetTasks().size(), 2u);
    EXPECT_NE(button->Find(&GButtonEx::FlashRefresh), nullptr);
    // Alpha is lowered by hand to show that switching off puts it back to 1 and ends the refresh
    // task at once.
    button->GetImage()->SetAlpha(0.5f);
    button->SetFlashing(false);
    EXPECT_FALSE(button->IsFlashing());
    EXPECT_FLOAT_EQ(button->GetImage()->GetAlpha(), 1.0f);
    EXPECT_EQ(button->Find(&GButtonEx::FlashRefresh), nullptr);

    // Cleared from Lua: the refresh puts the alpha back and ends itself at its next run.
    button->SetFlashing(true);
    button->GetImage()->SetAlpha(0.5f);
    // Cleared from Lua, the refresh task lives until its next run one refresh period later. That
    // run resets alpha to 1 and removes itself, leaving only the Update task.
    Run("SetFlashing('ok', false)");
    Advance(GButtonEx::kFlashRefreshPeriod);
    mApp->UpdateTasks();
    EXPECT_FLOAT_EQ(button->GetImage()->GetAlpha(), 1.0f);
    EXPECT_EQ(button->Find(&GButtonEx::FlashRefresh), nullptr);
    EXPECT_EQ(button->GetTasks().size(), 1u);
}

class GlowTest : public ButtonExTest {
protected:
    // The draws with the image's texture bound.
    std::vector<TRecordingRenderSink::Draw> ImageDraws(const TImage* image) const {
        std::vector<TRecordingRenderSink::Draw> draws;
        for (const auto& draw : mSink.mDraws) {
            // Draws are matched by the raw texture pointer, so both the picture and the glow drawn
            // with its texture are kept, in draw order.
            if (draw.texture == image->GetTexture().get()) draws.push_back(draw);
        }
        return draws;
    }
};

// The picture's own alpha is 0.8, and the modal's clock is paused at 10000, so the flash start and
// every sampled time are exact.
TEST_F(GlowTest, TheGlowFadesOverHalfASecondAndComesBack) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    TImage* image = button->GetImage();
    image->SetAlpha(0.8f);
    TClock& clock = mDialog->GetClock();
    clock.Pause();
    clock.SetTime(10000);
    button->SetFlashing(true);
    ASSERT_EQ(button->GetFlashStart(), 10000u);
    struct Case {
        uint32_t at;
        float level;
    } cases[] = {{0, 50.0f}, {250, 25.0f}, {500, 0.0f}, {750, 25.0f}, {1000, 50.0f}};
    // Over the 500 ms flash period the level falls from the maximum 50 to the minimum 0 and rises
    // back, 25 at each quarter point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        clock.SetTime(10000 + c.at);
        DrawAlone(button);
        std::vector<TRecordingRenderSink::Draw> draws = ImageDraws(image);
        ASSERT_EQ(draws.size(), 2u);
        // The second draw with the picture's texture is the glow, the first the picture itself.
        const TRecordingRenderSink::Draw& glow = draws[1];
        ASSERT_FALSE(glow.vertices.empty());
        // The glow's alpha byte is the picture's alpha times the level times 0.00390625. At time 0
        // that is 0.8 * 50 * 0.00390625 = 0.15625; at 500 ms it is 0. Its colour bits stay white.
        EXPECT_EQ(glow.vertices[0].diffuse >> 24,
                  TColor::ComponentToByte(0.8f * c.level * 0.00390625f));
        EXPECT_EQ(glow.vertices[0].diffuse & 0xFFFFFFu, 0xFFFFFFu);
        // Over the picture: placed by its top-left corner, as the picture itself is.
        ASSERT_EQ(glow.vertices.size(), draws[0].vertices.size());
        for (size_t i = 0; i < glow.vertices.size(); ++i) {
            EXPECT_EQ(glow.vertices[i].x, draws[0].vertices[i].x);
            EXPECT_EQ(glow.vertices[i].y, draws[0].vertices[i].y);
        }
        // Blend mode 2 must be among the modes set during a frame that draws the glow.
        EXPECT_THAT(mSink.mBlendModes, ::testing::Contains(2));
        // The label comes after the glow.
        EXPECT_THAT(Entries("label.draw"),
                    ::testing::Contains("label.draw@" + std::to_string(mSink.mDraws.size())));
    }
}

// Scaling the 40 x 20 picture by 0.5 makes the glow span 20 x 10.
TEST_F(GlowTest, TheGlowTakesTheImagesScaleAndSkipsHiddenImages) {
    GButtonEx* button = MakeWhole("GButtonEx", "ok");
    TImage* image = button->GetImage();
    image->SetTexture(image->GetTexture(), 0.5f);
    button->SetFlashing(true);
    DrawAlone(button);
    std::vector<TRecordingRenderSink::Draw> draws = ImageDraws(image);
    ASSERT_EQ(draws.size(), 2u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const TLVertex& v : draws[1].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 20.0f);
    EXPECT_FLOAT_EQ(maxY - minY, 10.0f);

    // The pressed picture (hidden) never glows; nor does the shown one once hidden.
    image->SetFlags(image->GetFlags() & ~TWindow::kVisible);
    // With the picture hidden, nothing is drawn with its texture and blend mode 2 is never set.
    DrawAlone(button);
    EXPECT_TRUE(ImageDraws(image).empty());
    EXPECT_THAT(mSink.mBlendModes, ::testing::Not(::testing::Contains(2)));

    // Under a hidden parent neither.
    image->SetFlags(image->GetFlags() | TWindow::kVisible);
    // With the button hidden, neither its tree nor a separate PostDraw in a second frame draws
    // anything or the label.
    button->SetFlags(button->GetFlags() & ~TWindow::kVisible);
    DrawAlone(button);
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw(false));
    button->PostDraw();
    renderer->EndDraw(0);
    EXPECT_TRUE(mSink.mDraws.empty());
    EXPECT_TRUE(Entries("label.draw").empty());

    // Shown again without flashing, only the picture is drawn, with no glow.
    button->SetFlags(button->GetFlags() | TWindow::kVisible);
    button->SetFlashing(false);
    DrawAlone(button);
    EXPECT_EQ(ImageDraws(image).size(), 1u);
}

// The label sits at 5, 3 inside the button, so drawing it again above the glow must reuse its own
// screen rectangle.
TEST_F(GlowTest, ALabelDrawnAgainAboveTheGlowKeepsItsPlace) {
    GButtonEx* button = Make("GButtonEx", "ok",
                             "x = 10, y = 10, graphics = { 'a.png' }, "
                             "RecordingText{ name = 'label', x = 5, y = 3, w = 30, h = 12 }");
    button->SetFlashing(true);
    DrawAlone(button);
    // The label is drawn twice, in its place and above the glow, and both viewports equal its
    // screen rectangle.
    ASSERT_EQ(TRecordingText::sViewports.size(), 2u);
    EXPECT_EQ(TRecordingText::sViewports[1], TRecordingText::sViewports[0]);
    EXPECT_EQ(TRecordingText::sViewports[1], button->GetLabel()->GetScreenRect());
}

}  // namespace
}  // namespace buttontest
