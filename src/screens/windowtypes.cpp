/*
 * Builds the table of window types that scripts can create, once, on the first call, and registers
 * its rows with a window manager in table order.
 */
#include "screens/windowtypes.h"

#include "screens/buttonex.h"
#include "screens/characterinfoelement.h"
#include "screens/characterpicwindow.h"
#include "screens/characterwindow.h"
#include "screens/cheatswindow.h"
#include "screens/chooseplayer.h"
#include "screens/credits.h"
#include "screens/customtextedit.h"
#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "screens/gamewindow.h"
#include "screens/hiscorewindow.h"
#include "screens/historywindow.h"
#include "screens/imageex.h"
#include "screens/loaderwindow.h"
#include "screens/loadingwindow.h"
#include "screens/mainmenuwindow.h"
#include "screens/mapwindow.h"
#include "screens/options.h"
#include "screens/progresswindow.h"
#include "screens/statswindow.h"
#include "screens/tribewindow.h"
#include "screens/twoimagesprogressbar.h"
#include "screens/viewportscrollingbutton.h"
#include "ui/slider.h"
#include "ui/windowmanager.h"

const std::vector<GWindowType>& GameWindowTypes() {
    // A function-local static: it is built on the first call and never changed. Script names need
    // not match class names: "OptionsWindow" makes a TOptions, "Slider" a TSlider and "TextEdit" a
    // TCustomTextEdit, while the game's G classes go by their class names. Each TypeId is the
    // address of its class's Create, so the manager receives a function it can call to make that
    // window.
    static const std::vector<GWindowType> kTypes = {
        {"OptionsWindow", TOptions::TypeId()},
        {"Slider", TSlider::TypeId()},
        {"HiscoreWindow", THiscore::TypeId()},
        {"ChoosePlayerWindow", TChoosePlayer::TypeId()},
        {"CreditsWindow", TCredits::TypeId()},
        {"GLoaderWindow", GLoaderWindow::TypeId()},
        {"GLoadingWnd", GLoadingWnd::TypeId()},
        {"GMainMenuWindow", GMainMenuWindow::TypeId()},
        {"GGameAreaWindow", GGameAreaWindow::TypeId()},
        {"GMapWindow", GMapWindow::TypeId()},
        {"GCharacterWindow", GCharacterWindow::TypeId()},
        {"GCharacterPicWindow", GCharacterPicWindow::TypeId()},
        {"GTwoImagesProgressBar", GTwoImagesProgressBar::TypeId()},
        {"GCharacterInfoElement", GCharacterInfoElement::TypeId()},
        {"GTribeWindow", GTribeWindow::TypeId()},
        {"GHistoryWindow", GHistoryWindow::TypeId()},
        {"GCheatsWindow", GCheatsWindow::TypeId()},
        {"GProgressWindow", GProgressWindow::TypeId()},
        {"GStatsWindow", GStatsWindow::TypeId()},
        {"GButtonEx", GButtonEx::TypeId()},
        {"GButtonExMouseDownResponse", GButtonExMouseDownResponse::TypeId()},
        {"GImageEx", GImageEx::TypeId()},
        {"GViewPortScrollingButton", GViewPortScrollingButton::TypeId()},
        {"GGameAreaScrollerWindow", GGameAreaScrollerWindow::TypeId()},
        {"GGameWindow", GGameWindow::TypeId()},
        {"TextEdit", TCustomTextEdit::TypeId()},
    };
    // Every call returns the same 26-row vector, so walking it twice gives the same names in the
    // same order.
    return kTypes;
}

void RegisterGameWindowTypes(TWindowManager& manager) {
    // Calling this again hands the same rows to the manager again; the table itself is not
    // rebuilt.
    for (const GWindowType& type : GameWindowTypes())
        manager.RegisterWindowType(type.name, type.creator);
}
