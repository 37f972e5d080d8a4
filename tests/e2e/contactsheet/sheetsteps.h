// The contact sheet's steps through the game (main.cpp): every screen and dialog grabbed in turn,
// each grab kept under its name for the sheet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scenario.h"
#include "support/xsession.h"

namespace sheet {

// The grabs, in the order they were taken.
std::vector<std::pair<std::string, testing_support::ArgbImage>>& Grabs();

// Where the online hiscores are asked for: the address of a service on 127.0.0.1 the sheet runs.
// The privacy page the game asks the system to open is noted here (it opens in a browser).
struct Online {
    std::string privacyPage;
};

// The steps: the menu's screens (the hiscores online from the service), a game with its dialogs,
// the way back in through the loading window, every alert card, the game over, a new tribe's
// tutorial windows in the dialogs, the game's end, and the quit question.
std::vector<e2e::Step> SheetSteps(Online& online);

}  // namespace sheet
