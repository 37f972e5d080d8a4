// The progress bars: the base's range and identity, the two-image bar's fill and value text, its
// alternative foregrounds, its children's lifetime, and the blinking groups on the fake clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/task/animtask.h"
#include "platform/text/textlayout.h"
#include "platform/texture/texture.h"
#include "screens/progressbar.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/windowanim.h"
#include "widgetfixture.h"

namespace screens_test {
namespace {

using ::testing::ElementsAre;

class ProgressBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        GTwoImagesProgressBar::ResetBlinkPhases();
    }

    // A bar named "bar" from the table's extra keys.
    GTwoImagesProgressBar* Bar(const std::string& keys, const char* name = "bar") {
        return Make<GTwoImagesProgressBar>(
            std::string("GTwoImagesProgressBar{ name = '") + name + "', " + keys + " }", name);
    }
    // The standard bar: both images, the text, placed at (3, 4).
    GTwoImagesProgressBar* FullBar(const std::string& keys, const char* name = "bar") {
        return Bar(
            "Background = 'bg.png', Foreground = 'fg.png', ValueTextVisible = 1, "
            "dX = 3.9, dY = 4.2, " +
                keys,
            name);
    }
    static std::string Text(GTwoImagesProgressBar* bar) {
        TText* text = bar->GetValueText();
        return text != nullptr ? std::string(text->GetText().c_str()) : "<none>";
    }
    // The opacities of foreground, background and text.
    static std::vector<float> Alphas(GTwoImagesProgressBar* bar) {
        return {bar->GetForeground()->GetAlpha(), bar->GetBackground()->GetAlpha(),
                bar->GetValueText()->GetAlpha()};
    }
};

TEST_F(ProgressBarTest, TheBaseHoldsARangeAndIsNoWindowType) {
    GProgressBar base;
    EXPECT_EQ(base.MinValue, 0.0f);
    EXPECT_EQ(base.MaxValue, 100.0f);
    EXPECT_EQ(base.Value, 0.0f);
    EXPECT_STREQ(base.GetClassName(), "GProgressBar");
    EXPECT_EQ(TWindow::CallCreator(GProgressBar::TypeId()), nullptr);

    // A bar from a table without the three keys.
    GTwoImagesProgressBar* bar = Bar("");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MinValue, 0.0f);
    EXPECT_EQ(bar->MaxValue, 100.0f);
    EXPECT_EQ(bar->Value, 0.0f);
    EXPECT_STREQ(bar->GetClassName(), "GTwoImagesProgressBar");
    EXPECT_TRUE(bar->IsKindOf(GProgressBar::TypeId()));
    EXPECT_TRUE(bar->IsKindOf(TWindow::TypeId()));
    EXPECT_EQ(TWindow::CastTo<GProgressBar>(bar), bar);
    TWindow plain;
    EXPECT_FALSE(plain.IsKindOf(GProgressBar::TypeId()));
    EXPECT_FALSE(plain.IsKindOf(GTwoImagesProgressBar::TypeId()));
}

TEST_F(ProgressBarTest, TheFillAndTheText) {
    struct Case {
        const char* keys;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {"MinValue = 0, MaxValue = 100, Value = 25", 50, "25/100"},
        {"MaxValue = 100, Value = 150", 200, "150/100"},
        {"MinValue = 40, MaxValue = 40, Value = 40", 0, "40/40"},
        {"MinValue = 50, MaxValue = 10, Value = 30", 0, "30/10"},
        // Below the range: an empty bar, the value still shown.
        {"MinValue = 10, MaxValue = 100, Value = -20", 0, "-20/100"},
        // Truncated toward zero: 200 x 0.333 and the text's numbers.
        {"MaxValue = 3, Value = 1", 66, "1/3"},
        {"MaxValue = 99.9, Value = -0.9", 0, "0/99"},
        {"MaxValue = 100, Value = 100", 200, "100/100"},
    };
    int made = 0;
    for (const Case& c : cases) {
        std::string name = "bar" + std::to_string(++made);
        GTwoImagesProgressBar* bar = FullBar(c.keys, name.c_str());
        ASSERT_NE(bar, nullptr) << c.keys;
        TImage* foreground = bar->GetForeground();
        ASSERT_NE(foreground, nullptr);
        EXPECT_EQ(foreground->GetRect(), (TRect{3, 4, 3 + c.width, 20})) << c.keys;
        EXPECT_EQ(Text(bar), c.text) << c.keys;
        // The bar takes the background's size; the text the foreground's box at (dX, dY).
        EXPECT_EQ(bar->GetWidth(), 240);
        EXPECT_EQ(bar->GetHeight(), 24);
        EXPECT_EQ(bar->GetValueText()->GetRect(), (TRect{3, 4, 203, 20}));
    }
}

TEST_F(ProgressBarTest, TheValueTextIsCentredBlackArialOverTheForeground) {
    GTwoImagesProgressBar* bar = FullBar("Value = 25");
    TText* text = bar->GetValueText();
    ASSERT_NE(text, nullptr);
    TTextLayout* layout = text->GetLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetText(), str("25/100"));
    EXPECT_EQ(layout->GetFontName(), str("arial"));
    EXPECT_EQ(layout->GetFontSize(), 14);
    EXPECT_EQ(layout->GetFlags(), 5u) << "centred both ways";
    EXPECT_EQ(layout->GetWidth(), 200);
    EXPECT_EQ(layout->GetHeight(), 16);
    const float* color = layout->GetColor();
    EXPECT_THAT(std::vector<float>(color, color + 4), ElementsAre(0.0f, 0.0f, 0.0f, 1.0f));
    // Made last, drawn above both images (the children are listed newest first).
    EXPECT_EQ(bar->GetLastChild(), bar->GetBackground());
    EXPECT_EQ(bar->GetBackground()->GetPrevSibling(), bar->GetForeground());
    EXPECT_EQ(bar->GetForeground()->GetPrevSibling(), text);
}

TEST_F(ProgressBarTest, OwnersAssignThenNotify) {
    GTwoImagesProgressBar* bar = FullBar("");
    EXPECT_EQ(bar->GetForeground()->GetWidth(), 0);
    EXPECT_EQ(Text(bar), "0/100");
    bar->Value = 75.0f;
    EXPECT_EQ(bar->GetForeground()->GetWidth(), 0) << "nothing moves before the notice";
    bar->OnValueChanged();
    EXPECT_EQ(bar->GetForeground()->GetWidth(), 150);
    EXPECT_EQ(Text(bar), "75/100");
}

TEST_F(ProgressBarTest, MissingImages) {
    // No background: the layout's size stays; no foreground: the value changes nothing, and
    // there is no text (it takes its box from the foreground).
    GTwoImagesProgressBar* bar =
        Bar("w = 90, h = 30, Foreground = 'nothere.png', "
            "ValueTextVisible = 1, Value = 50");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRect(), (TRect{0, 0, 90, 30}));
    EXPECT_EQ(bar->GetBackground(), nullptr);
    EXPECT_EQ(bar->GetForeground(), nullptr);
    EXPECT_EQ(bar->GetValueText(), nullptr);
    EXPECT_EQ(bar->GetFirstChild(), nullptr);
    bar->OnValueChanged();
    bar->SetOpaque(false);
    bar->SetBlinking(true);
    Pass(300);

    // Only a background: opacity reaches the image there is.
    GTwoImagesProgressBar* backOnly = Bar("Background = 'bg.png', ValueTextVisible = 0", "back");
    ASSERT_NE(backOnly->GetBackground(), nullptr);
    backOnly->SetOpaque(false);
    EXPECT_FLOAT_EQ(backOnly->GetBackground()->GetAlpha(), 0.7f);
    EXPECT_EQ(Text(backOnly), "<none>");
}

TEST_F(ProgressBarTest, AlternativeForegrounds) {
    GTwoImagesProgressBar* bar =
        FullBar("Value = 50, AltFg_1 = '', AltFg_2 = 'alt2.png', AltFg_3 = 'nothere.png'");
    TImage* first = bar->GetForeground();
    for (int n : {0, 5, -1, 1, 3, 4}) {
        bar->SetAlternativeForeground(n);
        EXPECT_EQ(bar->GetForeground(), first) << n;
    }
    EXPECT_EQ(first->GetWidth(), 100);

    int live = TWindow::GetLiveCount();
    bar->SetAlternativeForeground(2);
    TImage* second = bar->GetForeground();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TWindow::GetLiveCount(), live) << "the old image is destroyed";
    EXPECT_EQ(second->GetParent(), bar);
    EXPECT_EQ(second->GetTexture()->GetWidth(), 120);
    // Sized and placed at the next notice.
    EXPECT_EQ(second->GetRect(), (TRect{0, 0, 120, 10}));
    bar->OnValueChanged();
    EXPECT_EQ(second->GetRect(), (TRect{3, 4, 63, 14}));
}

TEST_F(ProgressBarTest, TheChildrenAreDestroyedOnce) {
    int before = TWindow::GetLiveCount();
    GTwoImagesProgressBar* bar = FullBar("Value = 10");
    EXPECT_EQ(TWindow::GetLiveCount(), before + 4);
    // One child taken out and kept elsewhere is no longer the bar's.
    TText* text = bar->GetValueText();
    bar->RemoveChild(text);
    mDialog->RemoveChild(bar);
    delete bar;
    EXPECT_EQ(TWindow::GetLiveCount(), before + 1);
    delete text;
    EXPECT_EQ(TWindow::GetLiveCount(), before);

    // After a switch of foreground, inside a parent that goes (ASan watches for a second
    // deletion).
    GTwoImagesProgressBar* inTree = FullBar("Value = 10", "tree");
    inTree->SetAlternativeForeground(2);
    mDialog->RemoveChild(inTree);
    {
        TWindow holder;
        holder.AddChild(inTree, false);
        EXPECT_EQ(TWindow::GetLiveCount(), before + 5);
    }
    EXPECT_EQ(TWindow::GetLiveCount(), before);
}

TEST_F(ProgressBarTest, TheBlinkPeriodComesFromTheWorld) {
    struct Case {
        int world;
        uint32_t period;
    };
    // A world not loaded yet holds the default; 0 (a missing attribute) and negative values
    // would fire on every pass.
    const Case cases[] = {{300, 300}, {450, 450}, {0, 300}, {-20, 300}, {1, 1}};
    int made = 0;
    for (const Case& c : cases) {
        GWorld::Instance().GetGlobalData().blinkDelayBlinkingProgressBars = c.world;
        std::string name = "bar" + std::to_string(++made);
        GTwoImagesProgressBar* bar = FullBar("", name.c_str());
        EXPECT_EQ(bar->GetBlinkPeriod(), static_cast<int>(c.period)) << c.world;
        ASSERT_NE(bar->GetTimerTask(), nullptr);
        EXPECT_EQ(bar->GetTimerTask()->GetPeriod(), c.period) << c.world;
    }
    GWorld::Instance().GetGlobalData().blinkDelayBlinkingProgressBars = 300;
}

TEST_F(ProgressBarTest, OneBarBlinks) {
    GTwoImagesProgressBar* bar = FullBar("Value = 30");
    EXPECT_THAT(Alphas(bar), ElementsAre(1.0f, 1.0f, 1.0f));
    Pass(300);
    EXPECT_THAT(Alphas(bar), ElementsAre(1.0f, 1.0f, 1.0f)) << "not blinking yet";
    bar->SetBlinking(true);
    std::vector<float> seen;
    for (int tick = 0; tick < 4; ++tick) {
        Pass(299);
        EXPECT_EQ(bar->GetForeground()->GetAlpha(), tick == 0 ? 1.0f : seen.back());
        Pass(1);
        seen.push_back(bar->GetForeground()->GetAlpha());
        EXPECT_THAT(Alphas(bar), ElementsAre(seen.back(), seen.back(), seen.back()));
    }
    EXPECT_THAT(seen, ElementsAre(0.5f, 1.0f, 0.5f, 1.0f));

    // Leaving the group keeps the last opacity until the owner makes the bar opaque.
    Pass(300);
    EXPECT_EQ(bar->GetForeground()->GetAlpha(), 0.5f);
    bar->SetBlinking(false);
    Pass(900);
    EXPECT_THAT(Alphas(bar), ElementsAre(0.5f, 0.5f, 0.5f));
    bar->SetOpaque(true);
    EXPECT_THAT(Alphas(bar), ElementsAre(1.0f, 1.0f, 1.0f));
    bar->SetOpaque(false);
    EXPECT_THAT(Alphas(bar), ElementsAre(0.7f, 0.7f, 0.7f));
}

TEST_F(ProgressBarTest, TwoBarsOfAGroupFlipOneFlag) {
    GTwoImagesProgressBar* a = FullBar("", "a");
    GTwoImagesProgressBar* b = FullBar("", "b");
    // A third bar in the second group has a flag of its own.
    GTwoImagesProgressBar* other = FullBar("", "other");
    a->SetBlinking(true);
    b->SetBlinking(true);
    other->SetBlinking2(true);
    std::vector<float> seenA;
    std::vector<float> seenB;
    std::vector<float> seenOther;
    for (int tick = 0; tick < 4; ++tick) {
        Pass(300);
        seenA.push_back(a->GetForeground()->GetAlpha());
        seenB.push_back(b->GetForeground()->GetAlpha());
        seenOther.push_back(other->GetForeground()->GetAlpha());
    }
    // Each tick the first group's flag is read and flipped twice, by a and then by b: a always
    // finds it clear and b always set.
    EXPECT_THAT(seenA, ElementsAre(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_THAT(seenB, ElementsAre(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_THAT(seenOther, ElementsAre(0.5f, 1.0f, 0.5f, 1.0f));
}

}  // namespace
}  // namespace screens_test
