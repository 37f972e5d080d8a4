#include "screens/windowtypes.h"

#include "ui/slider.h"
#include "ui/windowmanager.h"

const std::vector<GWindowType>& GameWindowTypes() {
    static const std::vector<GWindowType> kTypes = {
        {"Slider", TSlider::TypeId()},
    };
    return kTypes;
}

void RegisterGameWindowTypes(TWindowManager& manager) {
    for (const GWindowType& type : GameWindowTypes())
        manager.RegisterWindowType(type.name, type.creator);
}
