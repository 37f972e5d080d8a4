/*
 * Fills the bar's range and value from its style once the base window has read its own keys.
 */
#include "screens/progressbar.h"

#include "ui/windowstyle.h"

void GProgressBar::Init(TWindowStyle& style) {
    TWindow::Init(style);
    MinValue = static_cast<float>(style.GetNumber("MinValue", 0.0));
    MaxValue = static_cast<float>(style.GetNumber("MaxValue", 100.0));
    Value = static_cast<float>(style.GetNumber("Value", 0.0));
}
