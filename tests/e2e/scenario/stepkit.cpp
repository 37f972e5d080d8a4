#include "stepkit.h"

#include <cstdio>
#include <iterator>

#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "simulation/world/world.h"
#include "support/tempdir.h"
#include "ui/button.h"

namespace e2e {

// A tutorial step is current: its window shown on the play screen with the step's text.
bool OnTutorialStep(Scenario& s, const char* key) {
    return s.TopModal() == kGame &&
           s.TextOf("TutorialText", kTutorialWindow) == s.Expect().Text(key);
}

bool PanelButtonEnabled(Scenario& s, const char* name) {
    auto* button = TWindow::CastTo<GButtonEx>(s.Shown(name));
    return button != nullptr && button->IsEnabled();
}

// The tutorial window at its place with the step's text.
void CheckTutorialWindow(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                         const char* key) {
    s.Check(std::string("the tutorial window (") + key + ")",
            s.Expect().ImageOf(grab, s.Map(), game, "TutorialWindow"));
    s.Check(std::string("the tutorial text ") + key,
            s.Expect().TextOf(grab, s.Map(), game, "TutorialText", s.Expect().Text(key)));
}

// The five panel buttons, each in its colours where enabled ('1' in the order of kPanelButtons)
// and in the grey of its picture where not.
void CheckPanelButtons(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                       const std::string& enabled) {
    for (size_t i = 0; i < std::size(kPanelButtons); ++i) {
        ImageCompare look;
        look.grey = enabled[i] != '1';
        s.Check(std::string("the panel button ") + kPanelButtons[i] +
                    (look.grey ? " in grey" : " in colour"),
                s.Expect().ImageOf(grab, s.Map(), game, kPanelButtons[i], look));
    }
}

bool RadioChecked(Scenario& s, const char* name) {
    auto* button = TWindow::CastTo<TButton>(s.Shown(name));
    return button != nullptr && button->IsChecked();
}

// The play screen on top with its panel buttons enabled (no dialog of the panel open).
bool OnPlayScreen(Scenario& s) {
    return s.TopModal() == kGame && PanelButtonEnabled(s, "tribe") &&
           PanelButtonEnabled(s, "history");
}

// A dialog opened by a panel button: its frame's picture and its title as its layout has them,
// then its close button.
Step PanelDialog(const char* what, const char* dialogFile, const char* body, const char* title) {
    return {
        std::string("the panel button ") + what + ": its dialog",
        [body](Scenario& s) {
            return s.TopModal() != kGame && s.Shown(body) != nullptr && s.Shown("close") != nullptr;
        },
        [what, dialogFile, title](Scenario& s) {
            const auto grab = s.Grab(what);
            if (const Layout* dialog = s.LayoutOf(dialogFile, true)) {
                s.Check(std::string("the ") + what + " dialog's frame",
                        s.Expect().ImageOf(grab, s.Map(), *dialog, "background"));
                s.Check(std::string("the ") + what + " dialog's title",
                        s.Expect().TextOf(grab, s.Map(), *dialog, "title", s.Expect().Text(title)));
            }
            s.Click("close");
        }};
}

bool Greets(Scenario& s, const std::string& name, bool newPlayer) {
    return s.TopModal() == kMenu &&
           s.TextOf("welcome") == s.Expect().Text(newPlayer ? "welcome_new" : "welcome", name);
}

// The menu's picture, its buttons and the greeting of the player, as the layout has them.
void CheckMenu(Scenario& s, const testing_support::ArgbImage& grab, const std::string& label,
               bool saved) {
    const Layout* menu = s.LayoutOf(kMenu, !saved);
    if (menu == nullptr) return;
    s.Check(label + ": the menu's picture", s.Expect().ImageOf(grab, s.Map(), *menu, "background"));
    if (saved)
        s.Check(label + ": the button continue",
                s.Expect().ImageOf(grab, s.Map(), *menu, "continue"));
    for (const char* button : kMenuButtons)
        s.Check(label + ": the button " + button, s.Expect().ImageOf(grab, s.Map(), *menu, button));
    // Before the first game the player is new.
    const char* greeting = saved ? "welcome" : "welcome_new";
    s.Check(
        label + ": the greeting of " + kPlayer,
        s.Expect().TextOf(grab, s.Map(), *menu, "welcome", s.Expect().Text(greeting, kPlayer)));
}

Step QuitThroughTheQuestion() {
    return {"the quit question, answered yes",
            [](Scenario& s) { return s.TopModal() == kQuitQuestion && s.Shown("yes") != nullptr; },
            [](Scenario& s) {
                s.Grab("quit");
                s.Click("yes");
            }};
}

namespace {

std::string NotesFile(const std::string& runFolder) {
    return runFolder + "/first-notes.txt";
}

}  // namespace

void Note(const Scenario& s, const std::string& key, const std::string& value) {
    const std::string file = NotesFile(s.RunFolder());
    testing_support::WriteFileBytes(
        file, testing_support::ReadFileBytes(file) + key + " " + value + "\n");
}

std::string Noted(const std::string& runFolder, const std::string& key) {
    const std::string notes = testing_support::ReadFileBytes(NotesFile(runFolder));
    std::string value;
    for (size_t start = 0; start < notes.size();) {
        size_t end = notes.find('\n', start);
        if (end == std::string::npos) end = notes.size();
        if (notes.compare(start, key.size() + 1, key + " ") == 0)
            value = notes.substr(start + key.size() + 1, end - start - key.size() - 1);
        start = end + 1;
    }
    return value;
}

bool gScenarioClock = false;

void RunWorldAt(double scale) {
    if (!gScenarioClock) return;
    const double period = GWorld::kBaseTickPeriod * scale;
    GWorld::Instance().SetBaseTickPeriod(static_cast<float>(period));
    if (GGameAreaWindow* area = GGameAreaWindow::Current()) area->RetimeWorldStep();
    std::printf("the world's tick from now on: %.0f ms at the normal speed\n", period);
}

}  // namespace e2e
