#include "screens/mainmenuwindow.h"

#include "foundation/prefs/prefs.h"
#include "foundation/prefs/stringtable.h"
#include "platform/platform.h"
#include "screens/gamesettings.h"
#include "screens/scriptaccess.h"

namespace {

// What the string table answers for a label it does not hold.
constexpr char kMissingLabel[] = "#####";

constexpr char kOpenNameDialog[] = "DoModal('scripts/entername_v2_v2.lua');";
constexpr char kGreet[] =
    "SetLabel('welcome', GetString('welcome', GetCurrentUserName()));"
    "EnableWindow('welcome', true);";
// A player who has never been greeted and has no game yet is new: welcomed, not welcomed back.
constexpr char kGreetNew[] =
    "SetLabel('welcome', GetString('welcome_new', GetCurrentUserName()));"
    "EnableWindow('welcome', true);";
// Per player: 1 once the player was greeted.
constexpr char kGreetedKey[] = "greeted";

int OpenPartnerLinkGlobal(lua_State*) {
    GMainMenuWindow::OpenPartnerURL_FromMainMenu();
    return 0;
}

}  // namespace

GMainMenuWindow::GMainMenuWindow() {
    SetPlainGlobal(GameWindowScript(), "OpenPartnerURL_FromMainMenu", &OpenPartnerLinkGlobal);
}

void* GMainMenuWindow::Create() {
    return static_cast<TWindow*>(new GMainMenuWindow);
}

void GMainMenuWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    // The button's place inside its container's corner, given to MoveTo after the menu's
    // conversion of screen points: the layouts put the menu at the screen's origin.
    auto place = [this](const char* containerName, const char* buttonName, bool right) {
        TWindow* container = FindChild(containerName);
        TWindow* button = FindChild(buttonName);
        if (container == nullptr || button == nullptr) return;
        const TRect outer = container->GetClientRect();
        const TRect inner = button->GetClientRect();
        TPoint point{right ? outer.right - inner.right - kCornerMargin : kCornerMargin,
                     outer.bottom - inner.bottom - kCornerMargin};
        ScreenToClient(point);
        button->MoveTo(point.x, point.y);
    };
    place("partner_button_container", "partner_button", true);
    place("quorrin_button_container", "quorrin_button", false);
    SetTimer(kCheckPeriod, true, true, false);
}

bool GMainMenuWindow::OnTimer() {
    GGameSettings* settings = GGameSettings::Get();
    TWindowScript* script = GameWindowScript();
    if (settings != nullptr && script != nullptr && settings->GetNumUsers() == 0)
        script->DoLuaString(kOpenNameDialog);
    if (!mWelcomeShown) ShowWelcome();
    return true;
}

void GMainMenuWindow::ShowWelcome() {
    GGameSettings* settings = GGameSettings::Get();
    TWindowScript* script = GameWindowScript();
    if (settings == nullptr || script == nullptr) return;
    if (settings->GetNumUsers() < 1 || settings->GetCurrentUserName().Length() == 0) return;
    const int player = settings->GetCurrentUser();
    TPrefs* prefs = settings->prefs.get();
    const bool greeted = prefs == nullptr || prefs->GetInt(kGreetedKey, 0, player) != 0;
    script->DoLuaString(greeted || settings->IsFirstGame() == 0 ? kGreet : kGreetNew);
    if (!greeted) prefs->SetInt(kGreetedKey, 1, player, true);
    mWelcomeShown = true;
}

void GMainMenuWindow::OpenPartnerURL_FromMainMenu() {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform != nullptr ? platform->GetStringTable() : nullptr;
    if (table == nullptr) return;
    const str link = table->GetString("partner_link");
    if (link.Length() == 0 || link == kMissingLabel) return;
    platform->OpenURL(link);
}
