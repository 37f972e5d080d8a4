// The player's eyes: the selected object. A click selects a creature, a place, a grave or a
// hyena unless the object is one the player may not look at yet (the ark pairs still hidden by
// the treasure search, the channel before irrigation, the water fall once the snow melted, the
// totem); the play screen's buttons cycle through the tribe and the hyenas and jump to the
// creature the world parked for attention.
//
// The selection mark is a single key switched on the view's sprite and its children, never
// the creature view's activity (SetState would end its walk).
#include <algorithm>
#include <memory>

#include "gv/gvobject.h"
#include "simulation/nameprefix.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

namespace {

using worldpass::FindByView;
using worldpass::NameOf;

// Global events the refusals read.
// A creature below this share of its full health (percent) shows why it is failing.
constexpr int kWarnedHealthPercent = 90;
constexpr int kNeedWarned = 50;
// Ticks the warning stays on the message line.
constexpr int kMessageTicks = 5;
// The sound event of a clicked creature with a disease (kSoundClicked without one).
constexpr int kSoundClickedIll = 41;
// A click hands itself on to the view under the pointer at most this often: two places may
// each point at the other.
constexpr int kMaxClickHandOns = 4;

template <class T>
int IndexOf(const GWorld::Owned<T>& list, const GObject* object) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == object) return static_cast<int>(i);
    return -1;
}

// The state of the sprite's "body" child: a creature that breeds or hides shows no mark.
bool BodyIsHidden(const GObject* creature) {
    const GVWorldObject* view = creature->GetView();
    const GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr;
    const GVObject* body = sprite != nullptr ? sprite->GetChild("body") : nullptr;
    if (body == nullptr) return false;
    const GNameMask state = body->GetStateId();
    return state == WorldKeys().hidden || state == WorldKeys().breed ||
           state == WorldKeys().breedM;
}

}  // namespace

int GWorld::FirstHiddenPair() const {
    return std::max<int>(mPlay.treasureNum, 0);
}

bool GWorld::IsOpenArkPartPlace(int pair) const {
    return mPlay.treasureSearchState == 1 && pair == mPlay.treasureNum;
}

bool GWorld::ViewValueIs(const GObject* object, float value) {
    const GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    return view != nullptr && view->GetVisibilityValue() == value;
}

bool GWorld::MaySelect(const GObject* object) const {
    if (IsPlace(object, kMetalPile) && ViewValueIs(object, 0.0f)) return false;
    for (int pair = FirstHiddenPair(); pair < kPairCount; ++pair) {
        if (object == mPairs[pair].first) return false;
        if (object == mPairs[pair].second && !IsOpenArkPartPlace(pair)) return false;
    }
    const str name = NameOf(object);
    if (name == "Channel" && !mGlobalData.IsEventSet(kEventIrrigation)) return false;
    if (name == "Water Fall" && mGlobalData.IsEventSet(kEventSnowMelted)) return false;
    return name != "Totem";
}

void GWorld::SelectObject(GObject* object) {
    GetMessageListener().ShowMessage(str());
    const GWorldKeys& keys = WorldKeys();
    if (mSelected != nullptr && mSelected != object) {
        if (mSelected->GetKind() == GObject::kGrave) ShowPlaceState(mSelected, keys.disappear);
        if (mSelected->GetKind() == GObject::kCreature) ShowPlaceState(mSelected, keys.markHidden);
    }
    if (object != nullptr && !MaySelect(object)) object = nullptr;
    mSelected = object;
    if (object == nullptr || object->GetKind() != GObject::kCreature) return;

    auto* creature = static_cast<GCreature*>(object);
    ShowPlaceState(creature, BodyIsHidden(creature) ? keys.markHidden : keys.markNormal);
    const GCreatureData* data = creature->GetCreatureData();
    if (data == nullptr) return;
    const int warned = data->startHealth * kWarnedHealthPercent / 100;
    if (data->currentHealth >= warned) return;
    const bool hungry = creature->GetHunger() > kNeedWarned;
    const bool thirsty = creature->GetThirst() > kNeedWarned;
    const char* label = hungry && thirsty ? "msg_starving_and_dehydrated"
                        : hungry          ? "msg_starving"
                        : thirsty         ? "msg_dehydrated"
                                          : nullptr;
    if (label == nullptr) return;
    GetMessageListener().ShowMessage(label);
    mPlay.messageCountdown = kMessageTicks;
}

void GWorld::SelectClickedVisual(GVWorldObject* visual) {
    SelectClickedVisual(visual, 0);
}

void GWorld::SelectClickedVisual(GVWorldObject* visual, int handOns) {
    GetMessageListener().ShowMessage(str());
    if (visual == nullptr) {
        SelectObject(nullptr);
        return;
    }
    if (std::find(mArkMovers.begin(), mArkMovers.end(), visual) != mArkMovers.end()) {
        SelectObject(mPlaces[kArk]);
        return;
    }
    if (GCreature* creature = FindByView(mCreatures, visual)) {
        SelectObject(creature);
        WorldSounds().PlayEvent(creature, 0.0f, 0.0f,
                                creature->IsIll() ? kSoundClickedIll : kSoundClicked,
                                worldpass::VoiceOf(creature));
        return;
    }
    if (GGrave* grave = FindByView(mGraves, visual)) {
        SelectObject(grave);
        return;
    }
    if (GMonster* monster = FindByView(mMonsters, visual)) {
        SelectObject(monster);
        return;
    }
    GLocation* location = FindByView(mLocations, visual);
    if (location == nullptr) {
        SelectObject(nullptr);
        return;
    }
    const bool mayHandOn = handOns < kMaxClickHandOns;
    if (IsPlace(location, kFoodBin) && mayHandOn) {
        // The bin's picture covers its neighbours: what lies under the pointer decides.
        GVWorldObject* under = ViewUnderPointer(GVWorldManager::kPickSprite);
        if (under == visual) {
            SelectObject(location);
        } else if (under == nullptr) {
            SelectObject(nullptr);
        } else if (under->GetType() == GVWorldObject::kLocationView) {
            SelectClickedVisual(under, handOns + 1);
        }
        return;
    }
    if (BeginsWith(NameOf(location), "Ark ") && mayHandOn) {
        GVWorldObject* under = ViewUnderPointer(GVWorldManager::kPickWorkArea);
        if (under != nullptr && under != visual) {
            SelectClickedVisual(under, handOns + 1);
            return;
        }
    }
    SelectObject(location);
}

GVWorldObject* GWorld::ViewUnderPointer(int mode) {
    if (mViewManager == nullptr) return nullptr;
    const TVec2 pointer = GetMessageListener().GetPointerWorldPosition();
    return mViewManager->PickObjectAt(pointer, nullptr, GVWorldManager::kPickAny, mode);
}

void GWorld::SelectNextCreature() {
    if (mCreatures.empty()) return;
    const int at = IndexOf(mCreatures, mSelected);
    const int count = static_cast<int>(mCreatures.size());
    SelectObject(mCreatures[at < 0 ? 0 : (at + 1) % count].get());
}

void GWorld::SelectPreviousCreature() {
    if (mCreatures.empty()) return;
    const int at = IndexOf(mCreatures, mSelected);
    const int count = static_cast<int>(mCreatures.size());
    SelectObject(mCreatures[at < 0 ? 0 : (at + count - 1) % count].get());
}

bool GWorld::SelectNextMonster() {
    if (mMonsters.empty()) return false;
    const int count = static_cast<int>(mMonsters.size());
    int cursor = mPlay.selectionIndex2;
    // Hyenas that left since may leave the cursor past the end: it wraps as from the last.
    cursor = cursor < 0 ? count - 1 : cursor + 1 >= count ? 0 : cursor + 1;
    mPlay.selectionIndex2 = static_cast<int16_t>(cursor);
    SelectObject(mMonsters[cursor].get());
    return true;
}

bool GWorld::SelectCreatureAt(int index) {
    if (index < 0 || index >= static_cast<int>(mCreatures.size())) return false;
    SelectObject(mCreatures[index].get());
    return true;
}

bool GWorld::SelectPendingCreature() {
    const bool selected = SelectCreatureAt(mPlay.selectionIndex);
    mPlay.selectionIndex = -1;
    return selected;
}

bool GWorld::SelectParkedCreature() {
    const bool selected = SelectCreatureAt(mPlay.parkedA);
    mPlay.parkedA = -1;
    mPlay.parkedCountdown = -1;
    mPlay.parkedB = -1;
    return selected;
}
