// Describing a place for the windows: the name the player knows it by so far (a building site is
// a "Clear Space", the metal pile a "Mysterious Substance" until nails are made, a well site a
// "Soggy Spot"), a comment, and its gauge: construction work left, stock against its maximum, or
// stock alone. The first rule that fits the place decides; later ones are not looked at.
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/views/worldlocation.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"

namespace {

// Global events the names and comments follow.
constexpr int kEventFertilizerInvented = 12;
constexpr int kEventNailProduced = 15;
constexpr int kEventSaltWaterRises = 20;

enum Gauge { kConstruction = 0, kStock = 1, kNoGauge = 3, kStockCount = 4 };

bool ContainsText(const str& text, const char* part) {
    return text.Find(part) != str::npos;
}

// The gauges of a place.
class Gauges {
public:
    Gauges(const GLocation& place, GObjectDescription& d) : mPlace(place), mD(d) {}

    int Quantity(int type) const { return mPlace.GetResourceQuantity(type); }
    int Maximum(int type) const { return mPlace.GetMaxQuantity(type); }
    // Whether the work left equals the work of the whole site: nothing done on it yet.
    bool Untouched() const {
        return Maximum(kResourceBuild) > 0 && Quantity(kResourceBuild) == Maximum(kResourceBuild);
    }
    bool Built() const { return Quantity(kResourceBuild) < 1; }

    void Construction() {
        mD.mode = kConstruction;
        mD.value = Quantity(kResourceBuild);
        mD.maxValue = Maximum(kResourceBuild);
    }
    // The construction gauge of a site that shows some work left even before work began (the
    // hint panel shows a percentage only below the maximum).
    void ConstructionShown() {
        Construction();
        if (Untouched()) mD.value = Quantity(kResourceBuild) - 1;
    }
    void Stock(int type) {
        mD.mode = kStock;
        mD.value = Quantity(type);
        mD.maxValue = Maximum(type);
    }
    void StockCount(int type) {
        mD.mode = kStockCount;
        mD.value = Quantity(type);
    }

private:
    const GLocation& mPlace;
    GObjectDescription& mD;
};

}  // namespace

void GWorld::DescribeLocation(const GLocation& place, GObjectDescription& d) const {
    d.kind = GObject::kLocation;
    d.mode = kNoGauge;
    const GLocationData* data = place.GetLocationData();
    if (data != nullptr) {
        d.name = data->name;
        d.fullName = data->fullName;
    }
    const str& f = d.fullName;
    Gauges g(place, d);
    const auto isEventSet = [this](int id) { return mGlobalData.IsEventSet(id); };

    if (IsPlace(&place, kFoodBin) || IsPlace(&place, kWaterTank)) {
        const bool bin = IsPlace(&place, kFoodBin);
        if (ContainsText(f, "Pre")) {
            d.name = "Clear Space";
            g.Construction();
        } else if (g.Built()) {
            g.StockCount(bin ? kResourceFood : kResourceWater);
        } else {
            if (bin && f == "Food Bin") d.name = " Structure near the Big Tree";
            if (!bin && f == "Water Tank") d.name = "Structure near the River";
            g.ConstructionShown();
        }
    } else if (IsPlace(&place, kWaterFall)) {
        // The water fall is shown as its definition names it.
    } else if (BeginsWith(f, "Well")) {
        if (g.Built()) {
            g.Stock(kResourceWater);
        } else {
            g.Construction();
            if (g.Untouched()) d.name = "Soggy Spot";
        }
    } else if (IsPlace(&place, kFertilizer)) {
        if (!isEventSet(kEventFertilizerInvented)) d.name = "Dark Dirt";
    } else if (f == "Salt Water") {
        if (isEventSet(kEventSaltWaterRises)) d.comment = "Is it rising???";
    } else if (f == "Snow") {
        if (isEventSet(kEventSnowMelted)) {
            d.name = "Mountain";
            d.comment = "Where is the snow?";
        }
    } else if (IsPlace(&place, kHospital)) {
        if (ContainsText(f, "Pre")) {
            d.name = "Clear Space";
            g.Construction();
        } else if (!g.Built()) {
            if (f == "Hospital") d.name = "Structure near the Stone Pillars";
            g.ConstructionShown();
        }
    } else if (f == "Smallberry") {
        d.comment = "These are too bitter to eat. What else can they be used for?";
    } else if (IsPlace(&place, kRockWedgesPile)) {
        d.comment = "They look sharp!";
    } else if (IsPlace(&place, kMetalPile)) {
        if (!g.Built()) {
            d.name = "Crack in the Mountain";
            d.comment = "What's in there?";
        } else if (!isEventSet(kEventNailProduced)) {
            d.name = "Mysterious Substance";
            d.comment = "What's that Shiny Stuff?";
        }
    } else if (BeginsWith(f, "Ark Part") && !BeginsWith(f, "Ark Part Place")) {
        if (!g.Built()) {
            if (g.Quantity(kResourceBuild) == g.Maximum(kResourceBuild))
                d.name = "Mysterious Pattern";
            d.comment = "What could it be for?";
            g.Construction();
        } else {
            d.comment = "What do we do with it?";
        }
    } else if (BeginsWith(f, "Ark Materials")) {
        if (g.Quantity(kResourceBuild) == g.Maximum(kResourceBuild)) d.name = "Picture of a tree";
        if (!g.Built()) g.Construction();
    } else if (const GVWorldLocation* ark = ArkViewOf(place)) {
        if (ark->GetBuildLevel() == 0.0f) d.name = "Stack of Strange Wooden Things";
        if (!g.Built()) g.Construction();
    } else if (f == "Pool") {
        if (g.Quantity(kResourceWater) < 1) d.name = "Dry Puddle";
        g.Stock(kResourceWater);
    } else if (!g.Built() && !ContainsText(f, "Bush") &&
               !(ContainsText(f, "Idol") && ContainsText(f, "4"))) {
        g.Construction();
        if (g.Untouched()) {
            if (f == "Food Bin" || f == "Water Tank" || f == "Hospital") {
                d.name = "Structure?";
                d.value = g.Quantity(kResourceBuild) - 1;
            } else if (ContainsText(f, "Idol")) {
                d.name = "Stone Pillar";
            }
        }
    } else if (place.HasResourceType(kResourceFood)) {
        g.Stock(kResourceFood);
        if (f == "Pre Konut Bush 2") {
            d.comment = "Looks Unhealthy";
        } else if (f == "Konut Bush" && !isEventSet(kEventIrrigation)) {
            d.name = "Unhealthy Konut Tree";
        }
    } else if (place.HasResourceType(kResourceWater)) {
        if (data == nullptr || data->name != "Water Fall") g.Stock(kResourceWater);
    }
}

const GVWorldLocation* GWorld::ArkViewOf(const GLocation& place) const {
    // Descriptions are asked for while the views exist; an ark without one is described as any
    // other place.
    return IsPlace(&place, kArk) ? GLocation::AsLocationView(place.GetView()) : nullptr;
}
