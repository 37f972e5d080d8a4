// GCharacterInfoElement ("GCharacterInfoElement"): one row of the tribe list, one creature's
// editable name, its age and level line, its picture, level bar, health bar and a line of what it
// is doing. The tribe window gives each row its creature (SetCreature); the character dialog
// (characterwindow.h) shows the selected creature through children of the same names, and both
// fill them through GCreatureRowChildren.
//
// The row keeps its creature as a plain pointer while the world deletes creatures that die: before
// every use it looks the creature up in the world's creature list, and a creature that is gone
// empties the row as "no creature". Main thread only (the world, the string table).
#pragma once

#include "foundation/str.h"
#include "ui/window.h"

class GCharacterPicWindow;
class GCreature;
class GObject;
class GProgressBar;
class GTwoImagesProgressBar;
class GVObject;
class TText;
struct GObjectDescription;

// What a row shows of one creature; the values of "no creature" as made.
struct GCreatureRowValues {
    str name;
    str ageLine;
    str taskLine;
    float health = 0.0f;
    float maxHealth = 0.0f;
    float progress = 0.0f;
    int level = 0;
    bool puff = false;
    GVObject* visual = nullptr;
};

// The six children of a creature row, each null when absent or of another class.
struct GCreatureRowChildren {
    TText* name = nullptr;
    TText* age = nullptr;
    GCharacterPicWindow* picture = nullptr;
    GTwoImagesProgressBar* abilityBar = nullptr;
    GProgressBar* healthBar = nullptr;
    TText* taskText = nullptr;

    // "name", "age", "picture", "ability_bar", "health_bar", "task_str", at any depth.
    void Find(TWindow* root);
    // The name (with full only: the shown name follows it), age line, picture, level bar (the
    // alternative foreground clamp(level, 1, 4), hidden for a "Puff"), health bar and task line.
    void Show(const GCreatureRowValues& values, bool full, str& shownName);
    // A "name" message renames the creature to the name child's text; false (nothing done)
    // for another message, without a name child or without a creature.
    bool OnNameMessage(const TMessage* message, GCreature* creature);
    // Whether the point (in root's coordinates) lies in the child, left and top inclusive.
    static bool Contains(const TWindow& root, const TWindow* child, const TPoint& point);
    // The window manager's focus to the name child when the point (in root's coordinates) lies
    // in it; false otherwise.
    bool FocusNameAt(const TWindow& root, const TPoint& point);
    // Enter on the focused name: an empty name gets the shown name back (and the creature, when
    // one, that name), then the focus moves to the picture.
    void OnEnter(uint8_t key, const str& shownName, GCreature* creature);
};

// The world's creature when the object is still one in its creature list; none otherwise.
GCreature* LiveCreature(const GObject* object);
// The visual the picture shows for the creature: its own, or, when it is the object of a breeding,
// its partner's.
GVObject* CreaturePictureVisual(const GCreature& creature);
// The definition name is "Puff".
bool IsPuff(const GObject& creature);
// The string table's text of the label; the label itself without a table.
str StringTableText(const char* label);
// The level label, a blank and the level, through GetLocalizedText.
str LevelLine(const str& levelLabel, int level);
// What a row shows of a creature described as d, all but the task line: the name, the age line
// (the age label, a blank and the age, then for all but a "Puff" ", " and the level line), the
// bars, the level and the picture's visual.
GCreatureRowValues CreatureRowValues(const GCreature& creature, const GObjectDescription& d,
                                     const str& ageLabel, const str& levelLabel);

class GCharacterInfoElement : public TWindow {
public:
    GCharacterInfoElement() = default;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    const char* GetClassName() const override { return "GCharacterInfoElement"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The age and level labels from the string table.
    void Init(TWindowStyle& style) override;
    // The six children found, then Refresh(true).
    void PostInit(TWindowStyle& style) override;
    // "name": the creature renamed to the name child's text.
    bool OnMessage(TMessage* message) override;
    bool OnMouseDown(const TPoint& point) override;
    // Enter on the focused name (GCreatureRowChildren::OnEnter). False.
    bool OnKeyDown(uint8_t key, int modifiers) override;

    void SetCreature(GObject* creature, bool full);
    void Refresh(bool full);
    // The row's creature; none once it left the world.
    GCreature* GetCreature();
    const str& GetShownName() const { return mShownName; }
    const GCreatureRowChildren& GetChildren() const { return mChildren; }

    // The row's values for the creature (none: no creature).
    GCreatureRowValues Describe(GCreature* creature) const;

private:
    GObject* mCreature = nullptr;
    str mShownName;
    GCreatureRowChildren mChildren;
    str mAgeLabel;
    str mLevelLabel;
};
