// "widgets": the game's widgets on the screen: a two-image bar at 25/100 over a 200-pixel
// foreground with its value text, a glowing image, and a game text field waiting with an initial
// text, into which the program types "Ada" through the X server. The grabs must show the bar's
// filled part 50 pixels wide against the background's colour and the text's ink inside the bar,
// the letters in the field, and the image brighter while it glows than in a grab after the glow
// is switched off. The brightest glowing grab is kept beside the scene's own as
// "widgets-glow.png".
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ink.h"
#include "math/vec4.h"
#include "scenes.h"
#include "screens/customtextedit.h"
#include "screens/imageex.h"
#include "screens/twoimagesprogressbar.h"
#include "screens/windowtypes.h"
#include "screensgame.h"
#include "support/imagewriter.h"
#include "support/xsession.h"
#include "ui/imagefiles.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace uiscreens {
namespace {

using testing_support::ArgbImage;

constexpr uint32_t kWidgetsBackground = 0x102030;
constexpr uint32_t kBarGrey = 0x404040;
constexpr uint32_t kFillGreen = 0x20C020;
constexpr uint32_t kIcon = 0x406080;

// The bar at (40, 40): its foreground and text at (20, 4) inside it, 200 x 16.
constexpr int kBarX = 40, kBarY = 40;
constexpr int kFillX = kBarX + 20, kFillY = kBarY + 4;
constexpr int kFillRow = kFillY + 8;
// The image at (40, 120), 32 x 32; the field at (40, 200), 300 x 30.
constexpr int kIconX = 56, kIconY = 136;
constexpr int kFieldLeft = 40, kFieldTop = 200, kFieldRight = 340, kFieldBottom = 230;
// Grabs with the glow on before it is switched off (100 ms apart: a whole rise and fall).
constexpr int kGlowGrabs = 12;
// The least the brightest glowing grab must exceed the plain picture by (the channels summed;
// at its high point the glow adds about a fifth of the picture's colour, 55 here).
constexpr int kBrighter = 20;

// Each window made and finished as a dialog's table would be (PostInit included).
const char kWidgetsScript[] =
    "local function Make(t) GenericCreate(t) PostCreate(t, t.typename) PopWindow() end\n"
    "Make({ typename = 'GTwoImagesProgressBar', name = 'bar', x = 40, y = 40,\n"
    "  Background = 'bar_bg.png', Foreground = 'bar_fg.png', dX = 20, dY = 4,\n"
    "  MinValue = 0, MaxValue = 100, Value = 25, ValueTextVisible = 1 })\n"
    "Make({ typename = 'GImageEx', name = 'glow', x = 40, y = 120, image = 'icon.png' })\n"
    "Make({ typename = 'TextEdit', name = 'field', x = 40, y = 200, w = 300, h = 30,\n"
    "  label = 'Name?', clearinitial = true, length = 20,\n"
    "  font = { '__DEFAULT', 20, { 1, 1, 0, 1 } } })\n"
    "RealSetFocus('field')\n";

void WidgetsWritePictures() {
    static auto* files = new uitest::TImageFiles;
    files->PutSolid("bar_bg.png", 240, 24, 0xFF000000u | kBarGrey);
    files->PutSolid("bar_fg.png", 200, 16, 0xFF000000u | kFillGreen);
    files->PutSolid("icon.png", 32, 32, 0xFF000000u | kIcon);
}

template <class T>
T* Find(const char* name) {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* screen = manager != nullptr ? manager->GetScreen() : nullptr;
    return screen != nullptr ? TWindow::CastTo<T>(screen->FindChild(name)) : nullptr;
}

void WidgetsBuildWindows(TWindowManager* manager) {
    WidgetsWritePictures();
    RegisterGameWindowTypes(*manager);
    manager->GetScreen()->SetClearColor(TVec4{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1});
    manager->GetScript()->DoLuaString(kWidgetsScript);
    if (auto* image = Find<GImageEx>("glow")) image->SetGlow(true);
    manager->SetFocusWindow(Find<TWindow>("field"));
    manager->MarkDirty();
}

void TypeName(testing_support::XSession& x, int windowX, int windowY) {
    // The keyboard follows the pointer: it goes into the window first.
    x.MovePointer(windowX + 600, windowY + 400);
    x.Type("Ada");
}

bool WidgetsNear(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(static_cast<int>((argb >> shift) & 0xFF) -
                     static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

int Brightness(uint32_t argb) {
    return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

std::vector<std::string> CheckBar(const ArgbImage& image) {
    std::vector<std::string> failed;
    // The filled part: the green run from the foreground's left edge along a row.
    int green = 0;
    for (int x = kBarX; x < kBarX + 240; ++x)
        green += WidgetsNear(image.At(x, kFillRow), kFillGreen, 8) ? 1 : 0;
    if (std::abs(green - 50) > 1)
        failed.push_back("the filled part is " + std::to_string(green) + " pixels wide, not 50");
    if (!WidgetsNear(image.At(kFillX + 52, kFillRow), kBarGrey, 8) ||
        !WidgetsNear(image.At(kFillX - 2, kFillRow), kBarGrey, 8))
        failed.emplace_back("the background's colour is not beside the filled part");
    // The value text: black ink over the grey in the foreground's box.
    int ink = 0;
    for (int y = kFillY; y < kFillY + 16; ++y) {
        for (int x = kFillX; x < kFillX + 200; ++x) {
            uint32_t pixel = image.At(x, y);
            if (IsInk(pixel, kBarGrey) && !WidgetsNear(pixel, kFillGreen, 24)) ++ink;
        }
    }
    if (ink == 0) failed.emplace_back("the bar's value text has no ink");
    return failed;
}

// The glow's two phases: the brightest of kGlowGrabs grabs with the glow on, then a grab with it
// off.
struct GlowState {
    int grabs = 0;
    int brightest = -1;
    bool switchedOff = false;
};

std::vector<std::string> WidgetsInspect(GlowState& glow, const ArgbImage& image) {
    std::vector<std::string> failed = CheckBar(image);
    auto* field = Find<TCustomTextEdit>("field");
    if (field == nullptr || field->GetText() != str("Ada")) {
        failed.emplace_back("the field does not hold \"Ada\"");
        return failed;
    }
    int ink = 0;
    for (int y = kFieldTop; y < kFieldBottom; ++y) {
        for (int x = kFieldLeft; x < kFieldRight; ++x)
            ink += IsInk(image.At(x, y), kWidgetsBackground) ? 1 : 0;
    }
    if (ink == 0) failed.emplace_back("the field shows no letters");

    auto* glowing = Find<GImageEx>("glow");
    if (glowing == nullptr) {
        failed.emplace_back("the glowing image is missing");
        return failed;
    }
    int now = Brightness(image.At(kIconX, kIconY));
    if (!glow.switchedOff) {
        if (now > glow.brightest) {
            glow.brightest = now;
            testing_support::WriteArgbPng(image, RunFolder() + "widgets-glow.png");
        }
        if (++glow.grabs >= kGlowGrabs) {
            glowing->SetGlow(false);
            glow.switchedOff = true;
        }
        failed.emplace_back("the glow is still on");
        return failed;
    }
    if (!WidgetsNear(image.At(kIconX, kIconY), kIcon, 8)) {
        failed.emplace_back("the picture without its glow is not its own colour");
    } else if (glow.brightest < now + kBrighter) {
        failed.push_back("the glowing picture (" + std::to_string(glow.brightest) +
                         ") is not brighter than the plain one (" + std::to_string(now) + ")");
    }
    return failed;
}

}  // namespace

Scene WidgetsScene() {
    Scene scene;
    scene.name = "widgets";
    scene.stages = {WidgetsBuildWindows};
    scene.input = TypeName;
    auto glow = std::make_shared<GlowState>();
    scene.inspect = [glow](const ArgbImage& image) { return WidgetsInspect(*glow, image); };
    scene.checks = {
        {"the screen's colour", 620, 460, kWidgetsBackground},
        {"the filled part", kFillX + 25, kFillRow, kFillGreen},
        {"the bar's background", kBarX + 4, kBarY + 2, kBarGrey},
    };
    return scene;
}

}  // namespace uiscreens
