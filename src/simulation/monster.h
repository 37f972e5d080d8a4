// GMonster: a hostile animal (the hyena) that roams the landscape, plunders the stocks of places
// and fights the creatures that defend them (kind 3). Its block (monsterdata.h) holds the weights
// of its choices. The monster decides and starts its tasks through the world (its
// GObjectListener), which the factory sets; without one it does nothing.
//
// Its fields, its saved element ("NickName", "item_type", a child "LastTasks" with "LastTask")
// and the block's production and duration by kind are here; its rules (the choice of its next
// task, its reactions to a target, a fight and its view) in monsterrules.cpp. LastTask is its
// aim: the kind its last draw chose, which the world's starter reads to find the target of a
// walk (worldmonsters.cpp); the threat pass calls it the hunting state (6 while chasing prey).
// The prey is the target that walk found. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/str.h"
#include "simulation/data/monsterdata.h"
#include "simulation/object.h"

class GLocation;
class GObjectListener;

class GMonster : public GObject {
public:
    GMonster();
    ~GMonster() override;

    GMonsterData* GetMonsterData() const { return static_cast<GMonsterData*>(GetData()); }

    // Its current task cancelled: the attacker is forgotten; after a fight (or the walk to
    // one) it idles, after stealing (or the walk to it) it chooses again.
    void OnTaskCancelled(GTaskData* taskData) override;
    // Its current task ended. As the object of a fight it takes the defender's blow (health 0
    // at once while the world's counter is clear) and chooses again; as the subject the
    // world's rules run first, then it reacts to its target, takes what it stole, or chooses.
    void OnTaskCompleted(GTaskData* taskData) override;
    // On a walk (19, 20) the view moves that part of the way to the object's view.
    void OnTaskProgress(GTaskData* taskData, float progress) override;
    void OnVisualEvent(GVWorldObject* visual, const GNameMask* event) override;

    // A monster holds a monster block; any other block is refused and freed.
    void SetData(std::unique_ptr<GObjectData> data) override;
    void Load(TXmlNode* node, LoadIdRegistry& ids) override;
    void Save(TXmlNode* node, SaveIdRegistry& ids) const override;

    GObjectListener* GetWorld() const { return mWorld; }
    void SetWorld(GObjectListener* world) { mWorld = world; }
    const str& GetNickName() const { return mNickName; }
    void SetNickName(const str& nickName) { mNickName = nickName; }
    // The aim (the hunting state): 2 food, 3 water, 4 a place to break, 6 a creature.
    int GetLastTask() const { return mLastTask; }
    void SetLastTask(int kind) { mLastTask = kind; }
    // The target its aim found: the creature it chases, the place it plunders (borrowed, not
    // saved); none at first.
    GObject* GetPrey() const { return mPrey; }
    void SetPrey(GObject* prey) { mPrey = prey; }
    // The defender whose blow took its health below 1; none again when a task of it is
    // cancelled.
    GObject* GetAttacker() const { return mAttacker; }
    void SetAttacker(GObject* attacker) { mAttacker = attacker; }
    // The attacker and the prey become none when they are the object (the world calls it when
    // the object leaves).
    void ForgetObject(const GObject* object);
    int GetItemType() const { return mItemType; }
    // Also shows the item on a creature view.
    void SetItemType(int item);

    // Of the block's entry for the kind; 0 without one.
    int GetAIProduction(int kind) const;
    int GetAIDuration(int kind) const;

    // --- Its rules (monsterrules.cpp).
    // What it does next: without health it runs home (20); after a fight it idles (7);
    // otherwise a draw by weight: a kind other than 7 becomes its aim and it walks to a target
    // (19), and it idles when nothing is drawn, 7 is drawn or the walk is refused.
    void ChooseNextTask();
    // The kind of the draw r (0 to the sum of the weights - 1): the entries in ascending kind,
    // each taking as many values as its weight; 0 when r falls on none.
    static int DrawKind(const std::map<int, GMonsterAICoef>& coefs, int64_t r);
    // At the target of its walk: attacks a creature, plunders a place; anything else (and none
    // of these) chooses again. True when a task started.
    bool ReactToTarget(GObject* target);
    // Asks the world for the fight (6) with the creature as subject; both views show it.
    bool Attack(GObject* creature);
    // Wrecks the place (4) on that aim, else steals its food (2) or its water (3); idles when
    // none starts.
    bool Plunder(GLocation* place);
    // The view shows the current task again (after a load or a catch-up).
    void RefreshView();

private:
    // The view works, with the pillage effect.
    void ShowPillage();
    // The defender's blow at the end of a fight.
    void TakeBlow(GObject* defender);

    GObjectListener* mWorld = nullptr;
    str mNickName;
    int mLastTask = 0;
    GObject* mPrey = nullptr;
    GObject* mAttacker = nullptr;
    int mItemType = 0;
};
