/*
 * A location object works on the resource records of its location block. Each record has a type, a
 * quantity, a maximum, a growth step and an after-build value. Queries either sum over every
 * record of a type or act on the first record of that type. Every change that touches the stock
 * goes through ShowStock, which sends the quantity and maximum to the view when the view is a
 * location view. Building work is kept as a resource type of its own: it is consumed as work is
 * done and decides IsBuilt and HasWorkFor.
 */
#include "simulation/location.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/data/saturate.h"
#include "simulation/data/savedvalues.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldlocation.h"

namespace {

// The resource type whose quantity counts the building work still owed, as IsBuilt and HasWorkFor
// read it.
constexpr int kBuildWork = 3;

}  // namespace

GLocation::GLocation() : GObject(kLocation) {}

GLocation::~GLocation() = default;

// Clearing the task is the location's whole reaction, whether the task was cancelled or completed.
void GLocation::OnTaskCancelled(GTaskData*) {
    SetTask(nullptr);
}

void GLocation::OnTaskCompleted(GTaskData*) {
    SetTask(nullptr);
}

void GLocation::OnTaskProgress(GTaskData*, float) {}

void GLocation::OnVisualEvent(GVWorldObject*, const GNameMask*) {}

// A block of any other type is logged and dropped, and the location keeps its current block.
void GLocation::SetData(std::unique_ptr<GObjectData> data) {
    if (data != nullptr && dynamic_cast<GLocationData*>(data.get()) == nullptr) {
        LogPrintf("GLocation::SetData: not a location block");
        return;
    }
    GObject::SetData(std::move(data));
}

void GLocation::Load(TXmlNode* node, LoadIdRegistry& ids) {
    // A fresh location block comes first, so the base Load reads into the right type.
    SetData(std::make_unique<GLocationData>());
    GObject::Load(node, ids);
}

void GLocation::Save(TXmlNode* node, SaveIdRegistry& ids) const {
    GObject::Save(node, ids);
    if (const GVWorldLocation* view = AsLocationView(GetView())) {
        // Written only when there is a location view; the value comes from the view's build level,
        // not from the block.
        node->SetAttribute("UpgradeLevel", str::Format("%f", view->GetBuildLevel()));
    }
}

GVWorldLocation* GLocation::AsLocationView(GVWorldObject* view) {
    if (view == nullptr || !view->IsKindOf(GVViewClass::kLocation)) return nullptr;
    return static_cast<GVWorldLocation*>(view);
}

// Returns a mutable record from a const method, through the block pointer; the setters below use
// this to change the first matching record.
GResourceRecord* GLocation::FirstRecord(int type) const {
    GLocationData* data = GetLocationData();
    if (data == nullptr) return nullptr;
    for (GResourceRecord& record : data->resources) {
        if (record.type == type) return &record;
    }
    return nullptr;
}

void GLocation::ShowStock(const GResourceRecord& record) const {
    if (GVWorldLocation* view = AsLocationView(GetView())) {
        view->ShowStock(static_cast<float>(record.quantity),
                        static_cast<float>(record.maxQuantity));
    }
}

int GLocation::GetResourceQuantity(int type) const {
    const GLocationData* data = GetLocationData();
    if (data == nullptr) return 0;
    // Two records of the same type with 2,000,000,000 each sum to 4,000,000,000 in 64 bits before
    // SaturateToInt brings the total into int range.
    int64_t sum = 0;
    for (const GResourceRecord& record : data->resources) {
        if (record.type == type) sum += record.quantity;
    }
    return SaturateToInt(sum);
}

int GLocation::GetMaxQuantity(int type) const {
    const GLocationData* data = GetLocationData();
    if (data == nullptr) return 0;
    int64_t sum = 0;
    for (const GResourceRecord& record : data->resources) {
        if (record.type == type) sum += record.maxQuantity;
    }
    return SaturateToInt(sum);
}

bool GLocation::HasResourceType(int type) const {
    return FirstRecord(type) != nullptr;
}

int GLocation::GetRequiredEvent(int type) const {
    const GResourceRecord* record = FirstRecord(type);
    return record != nullptr ? record->requiredEvent : 0;
}

void GLocation::SetQuantity(int type, int quantity) {
    GResourceRecord* record = FirstRecord(type);
    if (record == nullptr) return;
    // No clamp to the maximum here; the caller's value is stored as given.
    record->quantity = quantity;
    ShowStock(*record);
}

void GLocation::SetCapacity(int type, int maxQuantity, int addition) {
    GResourceRecord* record = FirstRecord(type);
    if (record == nullptr) return;
    record->maxQuantity = maxQuantity;
    // For example, quantity 12 with a new maximum 10 becomes 10. An addition of -1 leaves the
    // growth step unchanged.
    if (record->quantity > maxQuantity) record->quantity = maxQuantity;
    if (addition >= 0) record->addition = addition;
    ShowStock(*record);
}

void GLocation::Grow(float factor) {
    GLocationData* data = GetLocationData();
    if (data == nullptr) return;
    for (GResourceRecord& record : data->resources) {
        // With addition 4, factor 2.5 and quantity 3: 4 × 2.5 + 3 = 13, truncated to 13, then
        // capped at a maximum of 10. A negative result is raised to 0.
        int quantity = TruncateToInt(static_cast<double>(record.addition) * factor +
                                     static_cast<double>(record.quantity));
        if (quantity > record.maxQuantity) quantity = record.maxQuantity;
        if (quantity < 0) quantity = 0;
        record.quantity = quantity;
    }
    RefreshStockViews();
}

void GLocation::FinishBuilding() {
    GLocationData* data = GetLocationData();
    if (data == nullptr) return;
    for (GResourceRecord& record : data->resources) {
        // Only records that had no maximum are filled: maximum 0 with after-build 5 gives quantity
        // 5 and maximum 5. Other records keep their quantity.
        if (record.maxQuantity == 0) record.quantity = record.afterBuildQuantity;
        record.maxQuantity = record.afterBuildQuantity;
        ShowStock(record);
    }
}

void GLocation::RefreshStockViews() const {
    const GLocationData* data = GetLocationData();
    if (data == nullptr) return;
    for (const GResourceRecord& record : data->resources)
        ShowStock(record);
}

bool GLocation::HasWorkFor(int item) const {
    const GLocationData* data = GetLocationData();
    if (data == nullptr) return false;
    for (const GResourceRecord& record : data->resources) {
        // Only building-work records with at least one unit left count.
        if (record.type != kBuildWork || record.quantity < 1) continue;
        if (record.requiredItem == item ||
            (record.requiredItem == kItemHammer && item == kItemNail)) {
            return true;
        }
    }
    return false;
}

bool GLocation::IsBuilt() const {
    // Summed over every building-work record, so any record with work left counts as unbuilt
    // unless the full-name test below holds.
    if (GetResourceQuantity(kBuildWork) < 1) return true;
    const GLocationData* data = GetLocationData();
    return data != nullptr && data->fullName.Find(" Broken", 0, 1) != str::npos;
}

bool GLocation::CanUse(const str& name, int level) const {
    return CanUse(name.c_str(), level);
}

bool GLocation::CanUse(const char* name, int level) const {
    const GLocationData* data = GetLocationData();
    if (data == nullptr) return false;
    // The table is in str's order, which is strcmp's over the texts.
    const auto found = data->canUse.FindBy(
        name != nullptr ? name : "",
        [](const str& key, const char* text) { return std::strcmp(key.c_str(), text); });
    // An entry for the name is required, and level must be at least the stored level; 3 against a
    // stored 3 is allowed.
    return found != data->canUse.end() && level >= found->second;
}

void GLocation::ReplaceData(const GLocationData& prototype) {
    // Taken out first and freed last: the prototype may be the old block itself.
    std::unique_ptr<GObjectData> old = TakeData();
    SetData(std::make_unique<GLocationData>(prototype));
}
