/*
 * Fills a creature row's child windows from the world's description of its creature and sends the
 * row's name edits back to the creature. GCharacterInfoElement keeps a raw creature pointer and
 * checks it through LiveCreature on every use. Describe builds the row's values from
 * CreatureRowValues and the task line, and GCreatureRowChildren::Show puts them into the children.
 * A click on the name focuses it, a "name" message stores its text as the nickname, and Enter
 * restores an emptied name and moves the focus to the picture.
 */
#include "screens/characterinfoelement.h"

#include <algorithm>

#include "foundation/prefs/stringtable.h"
#include "screens/characterpicwindow.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/objectdescription.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"
#include "ui/message.h"
#include "ui/text.h"
#include "ui/windowmanager.h"

namespace {

constexpr uint8_t kEnterKey = 13;
// What the string table answers for a label it does not have.
const char kMissingText[] = "#####";

template <class T>
T* FindElementAs(TWindow* root, const char* name) {
    return TWindow::CastTo<T>(root->FindChild(name));
}

// A null object, or one without a view, gives null.
GVObject* ViewSprite(const GObject* object) {
    GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    return view != nullptr ? view->GetSprite() : nullptr;
}

// The row's task key: the description's, but a doctor's and a special flake-out's own.
str TaskKey(const GCreature& creature, const GObjectDescription& d) {
    // A doctor and a special flake-out use fixed keys, whatever the description holds.
    switch (worldpass::TaskKindOf(&creature)) {
        case kTaskDoctor:
            return "doctor";
        case kTaskSpecialFlakeOut:
            return "specialflakout";
        default:
            return d.taskLabel;
    }
}

// The short label of the task when the table has one, else its localised text; the object's
// localised text in place of "$PARAM1$".
str RowTaskLine(const str& key, const str& object) {
    const TStringTable* table = GetStringTable();
    // Without a table the text becomes the missing marker, so the GetLocalizedText fallback below
    // covers that case too.
    str text = table != nullptr ? table->GetString(key + "_short") : str(kMissingText);
    // For key "doctor", "doctor_short" is tried first, then GetLocalizedText("doctor").
    if (text == str(kMissingText)) text = GetLocalizedText(key);
    // An empty object returns the text as it is, with no parameter filled in.
    if (object.Length() == 0) return text;
    return FormatParams(text, false, GetLocalizedText(object));
}

}  // namespace

GCreature* LiveCreature(const GObject* object) {
    if (object == nullptr) return nullptr;
    // Compares addresses only, so the object is never dereferenced before it is found in the list.
    for (const auto& creature : GWorld::Instance().GetCreatures()) {
        if (creature.get() == object) return creature.get();
    }
    return nullptr;
}

GVObject* CreaturePictureVisual(const GCreature& creature) {
    const GScheduleTask* task = creature.GetTask();
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    // The partner's sprite is used only when the task is a breeding and this creature is its
    // object; otherwise the creature's own sprite.
    if (task != nullptr && task->GetKind() == kTaskBreed && data != nullptr &&
        data->object == &creature)
        return ViewSprite(data->subject);
    return ViewSprite(&creature);
}

bool IsPuff(const GObject& creature) {
    return worldpass::NameOf(&creature) == str("Puff");
}

str StringTableText(const char* label) {
    const TStringTable* table = GetStringTable();
    // Without a table the label itself comes back, e.g. "character_age_label".
    return table != nullptr ? table->GetString(label) : str(label);
}

str LevelLine(const str& levelLabel, int level) {
    // With level label L and level 3, the key looked up is "L 3".
    return GetLocalizedText(levelLabel + str::Format(" %d", level));
}

GCreatureRowValues CreatureRowValues(const GCreature& creature, const GObjectDescription& d,
                                     const str& ageLabel, const str& levelLabel) {
    GCreatureRowValues values;
    values.name = d.name;
    // The age is d.mode cut to int.
    values.ageLine = ageLabel + str::Format(" %d", static_cast<int>(d.mode));
    values.puff = IsPuff(creature);
    // A "Puff" keeps just the age label and age, with no level line.
    if (!values.puff) values.ageLine = values.ageLine + ", " + LevelLine(levelLabel, d.level);
    values.health = static_cast<float>(d.value);
    values.maxHealth = static_cast<float>(d.maxValue);
    values.progress = static_cast<float>(d.progress);
    values.level = d.level;
    values.visual = CreaturePictureVisual(creature);
    return values;
}

void GCreatureRowChildren::Find(TWindow* root) {
    name = FindElementAs<TText>(root, "name");
    age = FindElementAs<TText>(root, "age");
    picture = FindElementAs<GCharacterPicWindow>(root, "picture");
    abilityBar = FindElementAs<GTwoImagesProgressBar>(root, "ability_bar");
    healthBar = FindElementAs<GProgressBar>(root, "health_bar");
    taskText = FindElementAs<TText>(root, "task_str");
}

void GCreatureRowChildren::Show(const GCreatureRowValues& values, bool full, str& shownName) {
    // The name is written only with full, so a partial refresh leaves whatever text the name child
    // holds.
    if (full && name != nullptr) {
        name->SetText(values.name);
        shownName = values.name;
    }
    if (age != nullptr) age->SetText(values.ageLine);
    if (picture != nullptr) picture->SetVisual(values.visual);
    if (abilityBar != nullptr) {
        // Level 0 shows foreground 1 and level 7 shows 4.
        abilityBar->SetAlternativeForeground(std::clamp(values.level, 1, 4));
        abilityBar->Value = values.progress;
        abilityBar->OnValueChanged();
        const uint32_t flags = abilityBar->GetFlags();
        // The flags are written only when visibility has to change: hidden for a "Puff", shown
        // otherwise.
        if (values.puff)
            abilityBar->SetFlags(flags & ~TWindow::kVisible);
        else if ((flags & TWindow::kVisible) == 0)
            abilityBar->SetFlags(flags | TWindow::kVisible);
    }
    if (healthBar != nullptr) {
        // The maximum is set and announced before the value, so the value is taken against the new
        // maximum.
        healthBar->MaxValue = values.maxHealth;
        healthBar->OnValueChanged();
        healthBar->Value = values.health;
        healthBar->OnValueChanged();
    }
    if (taskText != nullptr) taskText->SetText(values.taskLine);
}

bool GCreatureRowChildren::Contains(const TWindow& root, const TWindow* child,
                                    const TPoint& point) {
    if (child == nullptr) return false;
    TPoint at = point;
    root.ClientToScreen(at);
    const TRect rect = child->GetScreenRect();
    // Right and bottom are exclusive: with left 10 and right 20, x = 20 lies outside.
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

bool GCreatureRowChildren::FocusNameAt(const TWindow& root, const TPoint& point) {
    if (!Contains(root, name, point)) return false;
    // Answers true even without a window manager to take the focus.
    if (TWindowManager* manager = TWindowManager::Get()) manager->SetFocusWindow(name);
    return true;
}

bool GCreatureRowChildren::OnNameMessage(const TMessage* message, GCreature* creature) {
    if (message == nullptr || !(message->GetName() == str("name")) || name == nullptr ||
        creature == nullptr)
        return false;
    creature->SetNickName(name->GetText());
    return true;
}

void GCreatureRowChildren::OnEnter(uint8_t key, const str& shownName, GCreature* creature) {
    TWindowManager* manager = TWindowManager::Get();
    // Acts only on Enter while the name child itself has the focus.
    if (key != kEnterKey || name == nullptr || manager == nullptr ||
        manager->GetFocusWindow() != name)
        return;
    // An emptied name gets the shown name back, and the creature is renamed to it.
    if (name->GetText().Length() == 0) {
        name->SetText(shownName);
        if (creature != nullptr) creature->SetNickName(shownName);
    }
    // Moving the focus to the picture ends the edit of the name.
    if (picture != nullptr) manager->SetFocusWindow(picture);
}

void* GCharacterInfoElement::Create() {
    return static_cast<TWindow*>(new GCharacterInfoElement());
}

void GCharacterInfoElement::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Read here so they exist before PostInit's first Refresh builds the age line.
    mAgeLabel = StringTableText("character_age_label");
    mLevelLabel = StringTableText("character_level_label");
}

void GCharacterInfoElement::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mChildren.Find(this);
    // The first fill is full, so the name child shows the creature's name.
    Refresh(true);
}

GCreature* GCharacterInfoElement::GetCreature() {
    GCreature* creature = LiveCreature(mCreature);
    // Clearing the pointer means later calls return at once without scanning the world.
    if (creature == nullptr) mCreature = nullptr;
    return creature;
}

void GCharacterInfoElement::SetCreature(GObject* creature, bool full) {
    // Stored unchecked; Refresh checks it through GetCreature.
    mCreature = creature;
    Refresh(full);
}

GCreatureRowValues GCharacterInfoElement::Describe(GCreature* creature) const {
    GCreatureRowValues values;
    if (creature == nullptr) return values;
    const GObjectDescription d = GWorld::Instance().DescribeObject(creature);
    // A described object that is not a creature gives the "no creature" values.
    if (d.kind != GObject::kCreature) return values;
    values = CreatureRowValues(*creature, d, mAgeLabel, mLevelLabel);
    values.taskLine = RowTaskLine(TaskKey(*creature, d), d.taskTarget);
    return values;
}

void GCharacterInfoElement::Refresh(bool full) {
    // With no creature, Show gets default values: empty age and task lines, zero bars, level
    // foreground 1, and a name emptied only when full.
    mChildren.Show(Describe(GetCreature()), full, mShownName);
}

bool GCharacterInfoElement::OnMessage(TMessage* message) {
    return mChildren.OnNameMessage(message, GetCreature());
}

bool GCharacterInfoElement::OnMouseDown(const TPoint& point) {
    return mChildren.FocusNameAt(*this, point);
}

bool GCharacterInfoElement::OnKeyDown(uint8_t key, int /*modifiers*/) {
    // Always false, so the key is not reported as handled.
    mChildren.OnEnter(key, mShownName, GetCreature());
    return false;
}
