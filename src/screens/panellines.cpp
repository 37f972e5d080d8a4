#include "screens/panellines.h"

#include <cmath>

#include "simulation/objectdescription.h"
#include "simulation/params/localtext.h"

namespace {

struct Illness {
    const char* disease;
    const char* label;
};
constexpr Illness kIllnesses[] = {{"Sneezies", "has_sneezies"},
                                  {"Tumrot", "has_tumrot"},
                                  {"Fever", "has_fever"},
                                  {"Kopox", "has_kopox"},
                                  {"Ebolio", "has_ebolio"}};

enum Kind { kCreature = 1, kLocation = 2, kMonster = 3, kGrave = 4 };
// A location's gauge.
enum Gauge { kConstruction = 0, kStock = 1, kStockCount = 4 };

// The task's text; with a parameter, the parameter's text in its place (or after a blank).
str TaskText(const GObjectDescription& d) {
    const str text = GetLocalizedText(d.taskLabel);
    if (d.taskTarget.Length() == 0) return text;
    return FormatParams(text, true, GetLocalizedText(d.taskTarget), str());
}

// ", " and the illness of a creature; nothing for none, or a disease the panel has no text for.
str IllnessText(const str& disease) {
    const char* key = IllnessLabel(disease);
    if (key == nullptr) return str();
    const str label = GetLocalizedText(key);
    return label.Length() != 0 ? str(", ") + label : str();
}

// The construction gauge: "under repair" for a broken place, else the work done in percent (at
// least 1); nothing once the work is done or when the gauge has no whole.
str ConstructionText(const GObjectDescription& d) {
    const int32_t left = d.value;
    const int32_t whole = d.maxValue;
    if (whole <= 0 || left >= whole) return str();
    double progress = std::trunc((1.0 - static_cast<double>(left) / whole) * 100.0);
    if (progress < 1.0) progress = 1.0;
    if (!(progress < 100.0)) return str();
    if (d.fullName.Find("Broken") != str::npos) return str("under repair");
    return str::Format("%d%% completed", static_cast<int>(progress));
}

str GaugeText(const GObjectDescription& d) {
    switch (d.mode) {
        case kConstruction:
            return ConstructionText(d);
        case kStock:
            return str::Format("%ld / %ld", static_cast<long>(d.value),
                               static_cast<long>(d.maxValue));
        case kStockCount:
            return str::Format("%ld ", static_cast<long>(d.value));
        default:
            return str();
    }
}

}  // namespace

const char* IllnessLabel(const str& disease) {
    for (const Illness& illness : kIllnesses) {
        if (disease == str(illness.disease)) return illness.label;
    }
    return nullptr;
}

GPanelLines DescribeForPanel(const GObjectDescription& d) {
    GPanelLines lines;
    switch (d.kind) {
        case kCreature:
            lines.name = d.name;
            lines.detail = TaskText(d) + IllnessText(d.diseaseName);
            break;
        case kLocation:
            lines.name = d.name;
            lines.detail = d.comment + " " + GaugeText(d);
            break;
        case kMonster:
            lines.name = d.name + " - ";
            lines.detail = TaskText(d);
            break;
        case kGrave:
            lines.name = d.name + " - " + d.deathText;
            break;
        default:
            break;
    }
    return lines;
}
