#include "screens/windowtypes.h"

#include "screens/buttonex.h"
#include "screens/customtextedit.h"
#include "screens/imageex.h"
#include "screens/twoimagesprogressbar.h"
#include "screens/viewportscrollingbutton.h"
#include "ui/slider.h"
#include "ui/windowmanager.h"

const std::vector<GWindowType>& GameWindowTypes() {
    static const std::vector<GWindowType> kTypes = {
        {"Slider", TSlider::TypeId()},
        {"GTwoImagesProgressBar", GTwoImagesProgressBar::TypeId()},
        {"GButtonEx", GButtonEx::TypeId()},
        {"GButtonExMouseDownResponse", GButtonExMouseDownResponse::TypeId()},
        {"GImageEx", GImageEx::TypeId()},
        {"GViewPortScrollingButton", GViewPortScrollingButton::TypeId()},
        {"TextEdit", TCustomTextEdit::TypeId()},
    };
    return kTypes;
}

void RegisterGameWindowTypes(TWindowManager& manager) {
    for (const GWindowType& type : GameWindowTypes())
        manager.RegisterWindowType(type.name, type.creator);
}
