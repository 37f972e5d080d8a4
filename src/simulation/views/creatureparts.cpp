// The parts of a creature's sprite: body and head variants, the carried item, the forage load,
// the disease mark and the hint icon.
#include <cstddef>
#include <iterator>

#include "gv/gvobject.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/worldkeys.h"

namespace {

// Variants 0 to 9, in that order.
constexpr const char* kBodies[] = {"body",  "body2", "body3", "body4", "body5",
                                   "body6", "body7", "body8", "body9", "body0"};
// Same order as the bodies: index i holds variant i + 1, and index 9 holds variant 0.
constexpr const char* kHeads[] = {"head",  "head2", "head3", "head4", "head5",
                                  "head6", "head7", "head8", "head9", "head0"};
// Items 1 to 14, in that order.
constexpr const char* kItemChildren[] = {"stick", "shovel",   "hammer",   "tomahawk",  "fertilizer",
                                         "nail",  "food",     "water",    "rock",      "stone_2",
                                         "woods", "s-shovel", "s-hammer", "s-tomahawk"};
// Index i holds the part of item i + 1, so the table length must match the cached parts.
static_assert(std::size(kItemChildren) == GVWorldCreature::kItemPartCount);
// These take the places of the shovel, hammer and tomahawk when the special variant is shown.
constexpr int kSpecialShovel = 12;
constexpr int kSpecialHammer = 13;
constexpr int kSpecialTomahawk = 14;

}  // namespace

// A name already asked for is answered from the list. A missing child is listed too, as null, so
// the sprite is searched only once for it.
GVObject* GVWorldCreature::ChildNamed(const char* name) {
    for (const auto& [known, child] : mChildren)
        if (known == name) return child;
    GVObject* sprite = GetSprite();
    GVObject* child = sprite != nullptr ? sprite->GetChild(name) : nullptr;
    mChildren.emplace_back(name, child);
    return child;
}

void GVWorldCreature::SetChildVisible(const char* name, bool visible) {
    GVObject* child = ChildNamed(name);
    if (child == nullptr) return;
    // Sets changed together with the flag, so the change is seen.
    child->visible = visible ? 1 : 0;
    child->changed = 1;
}

void GVWorldCreature::SetChildState(const char* name, GNameMask key) {
    if (GVObject* child = ChildNamed(name)) child->SetStateRecursive(key, true, false);
}

void GVWorldCreature::ShowBody(int index) {
    // An index out of range leaves every body as it is. Otherwise exactly one body is shown and
    // the rest are hidden.
    if (index < 0 || index >= static_cast<int>(std::size(kBodies))) return;
    for (int i = 0; i < static_cast<int>(std::size(kBodies)); ++i)
        SetChildVisible(kBodies[i], i == index);
}

void GVWorldCreature::ShowHead(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kHeads))) return;
    for (int i = 0; i < static_cast<int>(std::size(kHeads)); ++i)
        SetChildVisible(kHeads[i], i == index);
}

void GVWorldCreature::ShowCarriedItem(int item, bool special) {
    // Only the shovel, hammer and tomahawk have special parts; any other item is shown as it is.
    if (special) {
        if (item == kItemShovel) item = kSpecialShovel;
        if (item == kItemHammer) item = kSpecialHammer;
        if (item == kItemTomahawk) item = kSpecialTomahawk;
    }
    // Nearly every task start and end shows an item: the parts are found once, not by name each
    // time.
    if (!mItemPartsFound) {
        // A part missing at this first call stays null for good, and the loop passes it by.
        for (size_t i = 0; i < mItemParts.size(); ++i)
            mItemParts[i] = ChildNamed(kItemChildren[i]);
        mItemPartsFound = true;
    }
    // Nails are carried with the hammer that drives them.
    const int hammer = special ? kSpecialHammer : kItemHammer;
    for (int number = 1; number <= kItemPartCount; ++number) {
        GVObject* part = mItemParts[static_cast<size_t>(number - 1)];
        if (part == nullptr) continue;
        // Example: for a nail, both the nail part and the hammer of the same variant are shown,
        // and every other part is hidden.
        part->visible = number == item || (item == kItemNail && number == hammer) ? 1 : 0;
        part->changed = 1;
    }
}

void GVWorldCreature::ShowForageLoad(bool smallberries, bool roots, bool yayaflowers) {
    // Each load is its own child, so any mix of the three can be shown.
    SetChildVisible("smallberries", smallberries);
    SetChildVisible("roots", roots);
    SetChildVisible("yayaflowers", yayaflowers);
}

void GVWorldCreature::SetDiseaseMark(int index) {
    const GWorldKeys& keys = WorldKeys();
    const GNameMask marks[] = {keys.diseaseNone, keys.sneezies, keys.tumrot,
                               keys.kopox,       keys.fever,    keys.ebolio};
    // Index 0 is the mark for no disease; an index out of range changes nothing.
    if (index < 0 || index >= static_cast<int>(std::size(marks))) return;
    SetChildState("disease", marks[index]);
}

void GVWorldCreature::SetIcon(int index) {
    const GWorldKeys& keys = WorldKeys();
    const GNameMask icons[] = {keys.iconNull, keys.iconLb, keys.iconLbn, keys.iconQm};
    // Index 0 is the null icon; an index out of range changes nothing.
    if (index < 0 || index >= static_cast<int>(std::size(icons))) return;
    SetChildState("icon", icons[index]);
}
