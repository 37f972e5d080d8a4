// GWorld: the one world of the game. It owns every world object (creatures, locations, monsters,
// graves, and the objects taken out of the world that wait for the next tick to be deleted), the
// task scheduler, the game logic's names registry with its definitions, the global data with the
// game's tuning, the player messages, the events history, the prescriptions, the clock and play
// fields (worldplay.h) and the world's random generator (default-seeded, never re-seeded: every
// random decision of the world comes from it in call order). It binds its well-known locations by
// name, and pairs each "Ark Materials" place with its ark part place.
//
// What the world borrows: the view manager and the message listener the play screen lends it
// (SetViews), the player's preferences (SetPrefs), and a listener of its task starters (tests).
// Without a listener it talks to one that does nothing; without preferences reads give their
// defaults. The sound scheme, the music and the window system above it are reached through
// worldsounds.h, worldmusic.h and worldwindows.h.
//
// The tick (Update, worldtick.cpp) advances everything by one step; a new game (worldlogic.cpp)
// builds the island from "xml/logic/main.xml"; the factories (worldfactory.cpp) and view makers
// (worldviews.cpp) bring objects and their views into being; objects leave the world through
// worldleaving.cpp, creatures through their death (worlddeath.cpp); every task is started
// through StartTask (worlddispatch.cpp).
//
// Objects leaving the world: an object leaves its list and every reference to it becomes none
// before its tasks are cancelled, so no one told of the cancellation can choose it again; it is
// queued at most once, StartTask refuses it while it waits, and it is deleted (its view removed)
// by the next tick. Passes over the lists that call out walk by position and read the length
// again, or walk a copy of the list and pass over what has left (worldpass.h), so a call that
// adds or removes an object never upsets them.
//
// The game has one world (Instance); tests make their own. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "foundation/xml/keptdocument.h"
#include "gv/keys/namemask.h"
#include "math/vec2.h"
#include "simulation/creature.h"
#include "simulation/data/eventrecord.h"
#include "simulation/grave.h"
#include "simulation/loadrepairs.h"
#include "simulation/location.h"
#include "simulation/messagelistener.h"
#include "simulation/monster.h"
#include "simulation/nameregistry.h"
#include "simulation/objectdescription.h"
#include "simulation/objectlistener.h"
#include "simulation/params/gameparams.h"
#include "simulation/params/globaldata.h"
#include "simulation/params/messagetable.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/schedule.h"
#include "simulation/starterlistener.h"
#include "simulation/world/worldfacts.h"
#include "simulation/world/worldobjectlistener.h"
#include "simulation/world/worldplay.h"
#include "simulation/world/worldprefs.h"

class GVScene;
class GVWorldCreature;
class GVWorldLocation;
class GVWorldManager;
class GVWorldObject;
class TLuaBindings;
class TPrefs;
class TScript;
struct lua_State;

class GWorld : public GObjectListener, public GVWorldObjectListener {
public:
    static constexpr int kPairCount = 4;
    // The world in pixels: random places are drawn inside it.
    static constexpr int kWidth = 2400;
    static constexpr int kHeight = 1800;

    // The well-known locations (BindLocations). The four "Ark Materials" places and the four ark
    // part places are the world's pairs instead (GetArkMaterials, GetArkPartPlace).
    enum Role {
        kFoodBin,
        kWaterTank,
        kSticksPile,
        kHospital,
        kHyenaPit,
        kDevolutionPool,
        kArk,
        kMetalPile,
        kWaterFall,
        kFertilizer,
        kTreasure,
        kBonus,
        kTree,
        kRockOblingsPile,
        kRockWedgesPile,
        kDummy,
        kPool,
        kRoleCount
    };

    template <class T>
    using Owned = std::vector<std::unique_ptr<T>>;

    GWorld();
    ~GWorld() override;
    GWorld(const GWorld&) = delete;
    GWorld& operator=(const GWorld&) = delete;

    // The game's world, made on the first call and destroyed at exit.
    static GWorld& Instance();

    GSchedule& GetSchedule() { return mSchedule; }
    const GSchedule& GetSchedule() const { return mSchedule; }
    GNameRegistry& GetNames() { return mNames; }
    GlobalData& GetGlobalData() { return mGlobalData; }
    MessageTable& GetMessages() { return mMessages; }
    TRandom& GetRandom() { return mRandom; }
    LoadIdRegistry& GetLoadIds() { return mLoadIds; }
    GWorldPlay& GetPlay() { return mPlay; }
    const GWorldPlay& GetPlay() const { return mPlay; }

    // --- What the world borrows.
    // The play screen lends its view manager and listener before the first tick; none puts the
    // silent listener back.
    void SetViews(GVWorldManager* viewManager, GMessageListener* listener);
    GVWorldManager* GetViewManager() const { return mViewManager; }
    GMessageListener& GetMessageListener() const { return *mListener; }
    bool HasMessageListener() const { return mListener != &mSilentListener; }
    // The player's preferences; null lends none.
    void SetPrefs(TPrefs* prefs) { mPrefs.Lend(prefs); }
    GWorldPrefs& GetPrefs() { return mPrefs; }
    // Hears every call of a task starter; null for none.
    void SetStarterListener(GStarterListener* listener) { mStarterListener = listener; }
    // The view of the creature the player carries (drawn in front of everything); none.
    GVWorldObject* GetHeldVisual() const { return mHeldVisual; }
    void SetHeldVisual(GVWorldObject* view) { mHeldVisual = view; }
    // The animation speed of the world's views: 0 while the game is paused, else 1.0. The view
    // manager gives it to every new view.
    float GetSpeedFactor() const { return mSpeedFactor; }
    void SetSpeedFactor(float factor) { mSpeedFactor = factor; }
    // The world step's period at the speed factor 1.0, in milliseconds: a second, unless a test
    // runs the island's clock faster (a period not above 0 puts the second back).
    static constexpr float kBaseTickPeriod = 1000.0f;
    float GetBaseTickPeriod() const { return mBaseTickPeriod; }
    void SetBaseTickPeriod(float milliseconds) {
        mBaseTickPeriod = milliseconds > 0.0f ? milliseconds : kBaseTickPeriod;
    }
    // The speed level: 0 slow, 1 normal, 2 fast; any other index is the normal one.
    void SetSpeedIndex(int index) {
        mPlay.speedLevel = static_cast<int16_t>(index >= 0 && index <= 2 ? index : 1);
    }
    // The camera's scale while views are made; the scene has no scale, so it stays 1.0.
    float GetViewScale() const { return mViewScale; }
    // The window script, where the world runs its Lua texts (the game's end) and binds its Lua
    // globals (worldlua.cpp); null lends none. The bindings into the script lent before are
    // undone.
    void SetScript(TScript* script);
    TScript* GetScript() const { return mScript; }
    // Runs Lua text in the lent script; nothing without one.
    void RunLuaText(const str& text);
    // The pointer's last position on the screen, which the main loop copies in while a game
    // runs.
    void SetLastMousePosition(int32_t x, int32_t y) { mLastMouse = {x, y}; }
    std::pair<int32_t, int32_t> GetLastMousePosition() const { return mLastMouse; }

    // --- Objects.
    const Owned<GCreature>& GetCreatures() const { return mCreatures; }
    const Owned<GLocation>& GetLocations() const { return mLocations; }
    const Owned<GMonster>& GetMonsters() const { return mMonsters; }
    const Owned<GGrave>& GetGraves() const { return mGraves; }
    // Objects taken out of the world, deleted by the next tick.
    const Owned<GObject>& GetDeletionQueue() const { return mDeletionQueue; }
    bool IsQueuedForDeletion(const GObject* object) const;
    // Whether the object is in one of the four lists.
    bool IsInWorld(const GObject* object) const;

    GLocation* GetPlace(Role role) const { return mPlaces[role]; }
    // Whether the object is the place of the role; a role that is not bound matches nothing.
    bool IsPlace(const GObject* object, Role role) const {
        return object != nullptr && object == mPlaces[role];
    }
    // Pair index 0 to 3: its "Ark Materials" place and its ark part place; none outside.
    GObject* GetArkMaterials(int index) const;
    GObject* GetArkPartPlace(int index) const;
    // Binds pair index (0 to 3); BindLocations binds the ark places this way.
    void SetPair(int index, GObject* first, GObject* second);

    // The view carrying ark part place index (0 to 3) to the ark (worldark.cpp); none while
    // that part is not carried, and outside 0 to 3.
    GVWorldObject* GetArkMover(int index) const;
    // The ark part places a crew carried away: out of the location list, freed by Clear.
    const Owned<GObject>& GetRemovedPlaces() const { return mRemovedPlaces; }
    // The view manager lets go of a view: the world forgets it as the held view or a mover.
    void ForgetView(const GVWorldObject* view);
    // Where the carrier fetches the material for ark pair index (0 to 3), looked up from the
    // pair's "Ark Materials" side (recorded as the carrier's build target), or from the ark part
    // place; none when there is nothing to fetch.
    GLocation* MaterialSourceForPair(GCreature* carrier, int pair);
    GLocation* MaterialSourceAtPlace(GCreature* carrier, int pair);

    GObject* GetSelectedObject() const { return mSelected; }
    GObject* GetHoveredObject() const { return mHovered; }
    GCreature* GetHeldCreature() const { return mHeld; }
    // The held creature and the object under it set as they are, with the point the creature
    // was taken from (the player's hand sets them through TakeCreature and the hover).
    void SetHeldCreature(GCreature* creature, const TVec2& takenFrom) {
        mHeld = creature;
        mDropReturnPoint = takenFrom;
    }
    void SetHoveredObject(GObject* object) { mHovered = object; }
    // Where the held creature was taken from: a refused tutorial drop puts it back there.
    TVec2 GetDropReturnPoint() const { return mDropReturnPoint; }
    // The two places whose work areas the play screen's hover tests before the views under the
    // pointer, as roles (kRoleCount: none), so that a place that goes leaves nothing behind.
    // None until set, and none again once the world is cleared for another game.
    void SetHoverFirstPlaces(Role first, Role second) { mHoverFirst = {first, second}; }
    // Index 0 or 1; none for an unset role, an unbound place or another index.
    GLocation* GetHoverFirstPlace(int index) const {
        if (index < 0 || index > 1 || mHoverFirst[index] >= kRoleCount) return nullptr;
        return mPlaces[mHoverFirst[index]];
    }
    // The player lets the held creature go over the hovered object (worlddrop.cpp).
    void DropHeldCreature();

    std::vector<GEventRecord>& GetEvents() { return mEvents; }
    int GetViewedWorldEventsCount() const { return mViewedWorldEventsCount; }
    void SetViewedWorldEventsCount(int count) { mViewedWorldEventsCount = count; }
    // Disease -> the plant kinds of its cure, as "xml/logic/main.xml" gives them.
    const std::map<int, std::vector<int>>& GetPrescriptionDefinitions() const {
        return mPrescriptionDefinitions;
    }
    // Disease -> the cure's components as the tribe knows them.
    std::map<int, std::vector<GPrescription>>& GetOpenPrescriptions() { return mOpenPrescriptions; }

    // --- Life of the world (worldlogic.cpp, worldtick.cpp, worldfactory.cpp).
    // Loads the names, tuning, definitions, sound scheme, prescriptions and messages; stops
    // where the main file or "xml/logic/names.xml" has no element, with one log line.
    void LoadLogic(const str& mainFile);
    // The cures of the main file's "Prescriptions" (LoadLogic's part): each disease's component
    // plants, replacing those held. None without the element. A count of components beyond the
    // entry's attributes is cut to their number, with one log line.
    void LoadPrescriptions(TXmlNode* prescriptions);
    // Drops the kept tree of the main file: the next new game reads the file again. For a
    // caller done with a main file of its own, whose tree would otherwise stay held.
    void ForgetMainFile() { mMainDocument.Forget(); }
    // The island of the start layout, four creatures and state 3. False, with one log line
    // naming the file and the reason and the state left at made, when the file gives no island
    // with a tribe (no element, no "World", or no creature placed).
    bool NewGame(const str& mainFile);
    // Deletes every object (their views stay the view manager's) and the objects of a load not
    // yet filled, empties the lists, the schedule and the history and sets the clocks to 0.
    void Clear();
    // One tick to newTime (at least one tick counts).
    void Update(uint32_t newTime);
    // Paused: the world stands still, and so does the count of real seconds played (SpentTime).
    // The player's choice is kept in the preference "game_paused" unless remember is false (a
    // dialog that holds the world still for a while).
    void SetPaused(bool paused, bool remember = true);
    // The real seconds played up to the calendar second now: SpentTime plus, unless paused, the
    // seconds since the real-time stamp.
    int64_t RealSecondsPlayed(int64_t now) const;
    // SpentTime brought up to date at now, which becomes the real-time stamp.
    void CountRealSeconds(int64_t now);
    void BindLocations();
    // The water fall's sound again (the program came back to the foreground): false without a
    // "Water Fall" or once global event 5 is set.
    bool PlayWaterPlaceEffect();
    // The periodic hyena roll.
    void RollHyenas();

    // --- The saved world (worldsave.cpp, worldload.cpp).
    // Writes the world into the "World" element. False for no node, and (logged) while a loaded
    // world's objects remain to be filled: the lists then hold only part of the world.
    bool Save(TXmlNode* node);
    // The first phase of a load: the world's own fields, the schedule, and an empty object per
    // element of "Objects". A tree that is no whole saved world (SavedWorldProblem), or no node,
    // is refused (logged) before anything changes. The node's document must live until the last
    // LoadObjectsStep.
    bool Load(TXmlNode* node);
    // The second phase: fills up to count more objects in document order. True once every object
    // is filled and play has started (at once outside a load).
    bool LoadObjectsStep(int count);
    // Why the "World" element is no whole saved world (every save holds "GlobalData", "Schedule"
    // and "Objects" ending with "Arks"; a cut text loses the last); null for a sound one.
    static const char* SavedWorldProblem(const TXmlNode* world);
    // What the last load put right (loadrepairs.h); empty after a new game.
    const GLoadRepairs& GetLoadRepairs() const { return mLoadRepairs; }
    // The longest time away that a load catches up (30 days), and how far the save's calendar
    // time may lie ahead of this machine's before the load says so (an hour).
    static constexpr int64_t kLongestAbsence = 30 * 24 * 3600;
    static constexpr int64_t kClockSlack = 3600;
    // --- Start of play, the catch-up and the restoring of objects (worldstartplay.cpp,
    // worldcatchup.cpp, worldrestore.cpp).
    // Play after a load: the places bound, the walk grid rebuilt, every creature restored and
    // every monster resumed; then, unless the saved game was paused, the catch-up towards the
    // load's target (once the tutorial's hyenas have come), else state 3. Always true.
    bool StartPlay();
    // State 2 towards target, simulating, with the sound scheme silenced; the step count grows
    // with the span (one per 300 ticks, at least 10).
    void BeginCatchUp(uint32_t target);
    // At most count passes, each a tick at the next task end (or the end of the catch-up);
    // true once the catch-up has ended and play runs.
    bool CatchUpStep(int count);
    // The catch-up's shortcuts for work nobody sees (on by default): the views made during a step
    // share one move of the camera (a view batch), and the views are quiet (AreViewsQuiet). Off,
    // every view moves the camera on its own and is kept up as in play; the saved world and the
    // views after the catch-up are the same either way.
    void SetCatchUpShortcuts(bool on) { mCatchUpShortcuts = on; }
    bool HasCatchUpShortcuts() const { return mCatchUpShortcuts; }
    // While the catch-up runs with its shortcuts: a view's animation speed that does not change
    // is not given to its sprites again (worldobject.h), and a batch of views leaves the scene
    // un-updated; the catch-up's end gives every speed and updates the scene once.
    bool AreViewsQuiet() const {
        return mCatchUpShortcuts && mPlay.worldState == GWorldPlay::kCatchingUp;
    }
    // A creature put back where its task says it should be, and its walk or task restarted
    // (after a load and after a catch-up); nothing for none.
    void RestoreCreature(GCreature* creature);
    // A monster's view refreshed and its walk or task restarted.
    void ResumeMonster(GMonster* monster);
    // The tutorial brought back to a step it can go on from; with fewer than four creatures it
    // is done.
    void ResumeTutorial();

    // --- Factories (worldfactory.cpp): true when the object was made. A negative coordinate asks
    // for a random one.
    bool CreateCreature(const str& fullName, int16_t x, int16_t y);
    bool CreateLocation(const str& fullName, int16_t x, int16_t y);
    bool CreateMonster(const str& fullName, int16_t x, int16_t y);
    bool AddCreature(const GCreatureData* definition, int16_t x, int16_t y);
    bool AddLocation(const GLocationData* definition, int16_t x, int16_t y);
    bool AddMonster(const GMonsterData* definition, int16_t x, int16_t y);

    // --- View makers (worldviews.cpp): an object's view made anew at (x, y), or at a random spot
    // for a negative coordinate. False without a view manager or when no view can be made.
    bool MakeCreatureView(GCreature* creature, int16_t x, int16_t y);
    bool MakeMonsterView(GMonster* monster, int16_t x, int16_t y);
    bool MakeLocationView(GLocation* location, int16_t x, int16_t y);

    // --- Places on the walk grid (worldpoints.cpp). Whole points, x then y drawn from the
    // world's generator, until one is walkable; after 1,000 draws the nearest free point of the
    // last. Without a view manager the first draw.
    TVec2 RandomWalkablePoint(int x0, int x1, int y0, int y1);
    // From start by step until a walkable point; once past the grid's edge the nearest free
    // point of start. Without a view manager start itself.
    TVec2 SteppedWalkablePoint(const TVec2& start, const TVec2& step);
    // Where a runner flees from a threat's view (none: from the middle of the island): turned
    // away from it first, then in jumps, then anywhere walkable (the bounded search). The
    // starter of running away and the arrival of a runaway use it.
    TVec2 FleePoint(const GVWorldObject* runner, const GVWorldObject* threat);

    // --- Leaving the world (worldleaving.cpp).
    // Takes the object out of its list, clears every reference to it, queues it for deletion
    // and cancels its tasks. False (nothing done) for an object in no list.
    bool QueueForDeletion(GObject* object);
    // Clears the object's current task and cancels its tasks as subject and as object.
    void CancelTasks(GObject* object);

    // --- Task dispatch (worlddispatch.cpp).
    // The starter of a kind for a subject of that object kind; none outside 1 to 38.
    static GStarter StarterFor(int kind, int subjectKind);
    // The sound event a started task plays: 62 for building an ark part place, a well or the
    // "Konut Bush", else the kind; 0 for none (running away).
    static int StartSound(int kind, const GObject* object);
    // Calls the starter directly (not through StartTask): the rules that name a starter.
    bool CallStarter(GStarter starter, int kind, GObject* subject, GObject* object);

    // --- The tick's passes over the tribe: the idle pass (worldidle.cpp), the feeding cycle
    // (worldfeeding.cpp) and the threat pass (worldthreat.cpp).
    void RunIdlePass();
    void RunFeedingCycle();
    void RunThreatPass();
    // The tribe's food and water as the panels show them (worldfeeding.cpp): the food bin once
    // it is built, else the fields that feed a "Puff"; the water tank once it is built, else the
    // "Water Fall" (none while the piranhas are there).
    int GetFoodNum() const;
    int GetWaterNum() const;
    // The food of the fields: every place but the bin that feeds a "Puff", summed.
    int FieldFood(const GLocation* bin) const;
    // Adds a record to the events history (dropped without creatures but for the tribe's end;
    // one without a name not kept) and saves the game outside catch-up.
    void AddEvent(GEventRecord record);
    // --- World events, diseases and the ark full (worldevents.cpp, worldeffects.cpp,
    // worlddisease.cpp).
    // The tribe's end in the history: every record so far counts as seen, then the game-over
    // record (the one kept without creatures).
    void AddGameOverEvent();
    // The tutorial event id, run now for a timer of 0 (RunTutorialEvent), else when the tick
    // has counted the timer down.
    void SetTutorialEvent(int timer, int id);
    // The global event of the item produced last (GWorldPlay::lastProduct) with its history
    // record; the item is forgotten.
    void FlushProductEvent();
    // The tutorial's food-bin lesson armed for the next tick when the maker of a stick is the
    // lesson's creature and the Sticks Pile's lesson shows (once per game).
    void ArmFirstStickLesson(const GCreature* maker);
    // The global event the first of the item raises (a tomahawk, shovel, hammer or nail); 0 for
    // other items.
    static int ProductEventOf(int item);
    // Disease 1 to 5 to the first healthy creature that is neither a "Zebra" nor a "Hyena",
    // which is parked for the player; the first case of a disease fires its event. Unforced,
    // Tumrot after its first case but before the hospital is built gives Sneezies instead.
    void InfectCreature(int disease, bool forced);
    // Once the ark is full the tribe is cured, the hyenas run home and the ark is shown; then
    // every healthy working creature that is not held, running, breeding, devolving or
    // defending leaves its work to celebrate (or to walk and then celebrate before the ark is
    // full).
    void OnArkFull();

    // --- The timed features (worldtimed.cpp), which the tick and the completion rules step:
    // the treasure map part through its states (nothing without the treasure object), the
    // hidden bonus through its cycle, and the next hyena of a wave.
    void StepTreasureMap();
    void StepHiddenObject();
    void SpawnHyena();
    // Where the treasure map part and the bonus hide: a mini-game point of the landscape, else a
    // drawn spot that is walkable, off the rest zone and clear of places (after 1,000 refused
    // draws the last one); the fixed spot of the first treasure until global event 18 is set.
    GGridPoint FindHidingPlace();
    // An in-game hint the player may read now on the message line (worldhints.cpp); the empty
    // text, which clears the line, when none fits.
    void ShowRandomHint();
    // Makes the object the selected one; none clears the selection.
    void SelectObject(GObject* object);
    // Takes the creature in hand; none lets the held one go. True when one is held.
    bool TakeCreature(GObject* object);

    // The tutorial event id runs now: 32 brings the tutorial hyena, others go to the listener.
    void RunTutorialEvent(int id);

    // --- The player's eyes and hands: selection (worldselection.cpp), hover and the held
    // creature (worldhands.cpp).
    // Selection by a clicked view: an ark mover selects the ark, the food bin and the ark
    // places hand the click on to the view under the pointer; none clears the selection.
    void SelectClickedVisual(GVWorldObject* visual);
    void SelectNextCreature();
    void SelectPreviousCreature();
    // False without monsters.
    bool SelectNextMonster();
    // The creature waiting to be selected, and the one parked for attention; both are used up.
    // True when one was selected.
    bool SelectPendingCreature();
    bool SelectParkedCreature();
    // The object under the held creature, with its hover message and hint icon; false when the
    // object refuses it. None is accepted.
    bool Hover(GObject* object);
    // Hover over the monster, creature or location of the view (none for another view).
    bool HoverByVisual(GVWorldObject* visual);
    // TakeCreature of the creature of the view (false for another view); none lets go.
    bool TakeCreatureByVisual(GVWorldObject* visual);

    // --- Queries and the play screen's setters (worldqueries.cpp).
    // GetFoodNum plus, once the bin is built, the food of the fields; GetWaterNum plus, once the
    // tank is built, the water of the pools.
    int GetFoodTotal() const;
    int GetWaterTotal() const;
    // One more history record seen: false when every record was seen.
    bool ViewNextHistoryEvent();
    void SetHostFlag(uint8_t flag) { mHostFlag = flag; }
    uint8_t GetHostFlag() const { return mHostFlag; }
    // 0 slow, 1 normal, 2 fast; 3 or more is normal.
    void SetSpeedLevel(int16_t level);
    // The global event fires when the timer has run out.
    void SetGlobalTimer(int32_t timer, int32_t event);
    static void PlaceView(GVWorldObject* view, const TVec2& point);

    // --- Lua globals (worldlua.cpp): the six of the treasure-map screen and the ark's borders,
    // bound into the lent script; nothing without one.
    void RegisterLuaGlobals();
    int16_t GetTreasureMapMaxParts();
    // Push their results and answer their count: the treasure's view position (0, 0 without
    // one); for map parts 0 to 7, 1 when found, else 0.
    int GetTreasureMapPartPos(lua_State* L);
    int GetTreasureMapOpenParts(lua_State* L);
    void TreasureMapPartHaveBeenSeen();
    bool WhenGameEnded();
    // A random creature of the tribe speaks (nothing without creatures).
    void OnMouseClickedInBordersOfArkArea();

    // --- The tutorial (worldtutorial.cpp): the staging of the step on screen; the frozen tribe
    // let go.
    void RunTutorialStep();
    void StopCelebrations();

    // --- Descriptions (worlddescribe.cpp, worlddescribeplace.cpp); none gives kind 0.
    GObjectDescription DescribeObject(const GObject* object) const;
    GObjectDescription DescribeSelected() const;

    // GObjectListener.
    void OnTaskCompleted(GTaskData* taskData) override;
    bool ResetTaskAnimations(GTaskData* taskData) override;
    bool StartTask(int kind, GObject* subject, GObject* object) override;
    void Transform(GObject* object, const str& fullName) override;
    void OnObjectEvent(GObject* location, GObject* creature) override;
    // The global-event flag (false outside 0 to 55).
    bool IsEventSet(int id) override;
    void FireWorldEvent(int id) override;
    bool IsCounterClear() override;
    // Turns a creature of the world into a grave (worlddeath.cpp). False for anything else,
    // also for a creature that has left the world already.
    bool OnCreatureDeath(GObject* creature, int cause) override;
    int RollOutcome() override;
    // The evolution total of task kind index (0 outside 0 to 38).
    int GetRegistryValue(int index) override;
    int GetTaskBonusPercents(int kind) override;
    // For each pair in turn: the first side when object is the second side, the second side
    // when object is the (set) first side. None for no match or no object.
    GObject* GetPairedObject(GObject* object) override;
    // The speed factor of the speed level; the normal one outside 0 to 2.
    float GetSpeedValue() override;
    void SetArkMaterials(GObject* materials) override;
    bool IsLastPairReady() override;
    bool IsCarrierAtStep() override;

    // GVWorldObjectListener: the arrivals of views (worldarrival.cpp).
    void OnVisualEvent(GVWorldObject* visual, const GNameMask* event) override;
    // The mover index a carrier's SpecialMessage names: "0" to "3"; -1 for any other text.
    static int MoverIndexOf(const str& message);

private:
    class SilentListener : public GMessageListener {
    public:
        void ShowMessage(const str&) override {}
        void QueueTutorialEvent(int) override {}
        void SaveGame() override {}
        void RefreshTribe() override {}
        void GameOver() override {}
        void ShowArkFullScene() override {}
        TVec2 GetPointerWorldPosition() override { return TVec2(); }
        void ShowHoverHint() override {}
    };

    // Tick steps (worldtick.cpp).
    void AgeCreatures(int dt);
    void RunGlobalTimers(int dt);
    void FireTimedEvent(int id);
    void CountDownGraves();
    void RunTreasureTimers();
    void RunHiddenObjectTimers();
    void RunParkedSelection();
    void SpawnTutorialHyena();
    // Shows the last monster to the player (the periodic roll's last step).
    void ShowLastMonster();

    // Leaving (worldleaving.cpp).
    // The object out of its list; null when it is in none.
    std::unique_ptr<GObject> TakeFromList(GObject* object);
    // Every reference of the world and its objects to the object becomes none.
    void ForgetObject(GObject* object);
    // The deletion queue emptied: tasks cancelled, views removed, objects deleted.
    void DeleteQueuedObjects();

    // Binding (worldbind.cpp).
    void BindByExactName(GLocation* location, const str& name);
    void BindByName(GLocation* location, const str& name);
    void RaisePileGates();

    // Logic (worldlogic.cpp).
    void PlaceStartLayout(TXmlNode* world);

    // Views (worldviews.cpp): the object's view removed; a new one made, heard by the world and
    // given to the object (none when the manager cannot make it).
    void DropView(GObject* object);
    GVWorldObject* MakeView(GObject* object);
    // The views made between BeginViewBatch and EndViewBatch share one move of the scene's camera
    // to the origin and back, where each would move it on its own (and every move updates the
    // whole scene): a new island's places are made one after another. Not nested.
    void BeginViewBatch();
    void EndViewBatch();
    // The scene a view about to be made moves the camera of; none inside a batch. While a
    // catch-up step runs, the first view made opens the batch the step then closes.
    GVScene* SceneToMoveForView();
    TVec2 SpotFor(int16_t x, int16_t y, bool walkable);
    void PlaceView(GVWorldObject* view, int16_t x, int16_t y, bool walkable);

    // Dispatch (worlddispatch.cpp, worldstarters.cpp).
    bool RunStarter(GStarter starter, int kind, GObject* subject, GObject* object, bool dispatched);
    // Makes a task of the subject (worldstarters.cpp): data {subject, object}, the object as
    // listener when objectListens, and as a party (its current task) when it also takesPart.
    // Every task lasts at least one tick and starts no earlier than the schedule's running update
    // (GSchedule::GetUpdateTime): one due by then would end in the update that made it, and a
    // chain of them (a wander that ends and starts the next) would keep it from returning.
    GScheduleTask* ScheduleTask(int kind, int type, GObject* subject, GObject* object,
                                bool objectListens, bool takesPart, int duration);
    // The walking time from the view to the target's view in ticks: the travel time times 30
    // over the walking-speed divisor, truncated; 0 without either view.
    int WalkingTime(const GVWorldCreature* view, const GObject* target) const;
    // Whether the object listens to a scheduled task as its object.
    bool IsObjectOfATask(const GObject* object) const;
    // The rules of working on a place (worldstarters.cpp): the ark part places by the treasure
    // search, exploring, the bonuses by species. May set the duration; false refuses.
    bool MayWorkOn(int kind, const GCreature* creature, const GLocation* place, int& duration);
    bool StartBreeding(int kind, GObject* subject, GObject* object);
    bool StartWorkOnTarget(int kind, GObject* subject, GObject* object);
    bool StartDoctoring(int kind, GObject* subject, GObject* object);
    // The doctoring starter's two cases (worlddoctoring.cpp): a patient treated, research.
    bool StartTreating(int kind, GCreature& doctor, GCreature& patient);
    bool StartResearch(int kind, GCreature& doctor);
    bool StartWander(int kind, GObject* subject, GObject* object);
    // The wander's errands first (worldwander.cpp): the sick to the hospital, a carrier to its
    // store, the hungry and thirsty to food and water; true when one started.
    bool StartWanderErrand(GCreature* creature);
    bool StartStayAndAct(int kind, GObject* subject, GObject* object);
    bool StartStoreWalk(int kind, GObject* subject, GObject* object);
    // The place a creature goes to for the resource while its store is a building site
    // (worldsupplies.cpp): drawn among the other places, each standing once per record the
    // creature may take from; none when there is none.
    GLocation* DrawSupplyPlace(const GCreature& creature, const GLocation* store, int resource);
    bool StartConsuming(int kind, GObject* subject, GObject* object);
    bool StartTreatment(int kind, GObject* subject, GObject* object);
    bool StartDevolving(int kind, GObject* subject, GObject* object);
    bool StartProducing(int kind, GObject* subject, GObject* object);
    bool StartHerbCollecting(int kind, GObject* subject, GObject* object);
    bool StartJobTask(int kind, GObject* subject, GObject* object);
    // The walk to work's steps (worldjob.cpp, worldbuildjob.cpp): the walk to a chosen target
    // (none refuses), and the rules that choose it by the creature's LastTask. The choosers
    // answer none to refuse; those that start their task themselves answer whether one started.
    bool StartJobWalk(GCreature& creature, GVWorldCreature& view, GObject* target);
    GObject* ChoosePartner(GCreature& creature);
    bool ChooseDoctorsWork(GCreature& doctor, GVWorldCreature& view);
    GObject* ChooseMonsterToFight(GCreature& creature, const GVWorldCreature& view);
    bool StartRestWalk(GCreature& creature, GVWorldCreature& view);
    bool StartPointOfInterestWalk(GCreature& creature, GVWorldCreature& view);
    bool ChooseBuildWork(GCreature& creature, GVWorldCreature& view);
    GObject* ChooseCommonWork(GCreature& creature);
    // A builder's choice of an ark part: the pile of the material its pair still needs; of a
    // finished idol: the first candidate that is not one.
    GObject* ArkPartMaterialOrIdol(GCreature& creature, GObject* choice,
                                   const std::vector<GLocation*>& candidates);
    // The pair (0 to 3) whose "Ark Materials" side the place is; -1 for none.
    int FirstSideOfPair(const GObject* place) const;
    // The object stops where it is: no current task, none of its own scheduled, its view
    // standing (a patient waiting for its doctor).
    void StopInPlace(GObject* object);
    // The plant kinds of the cure of the disease as the tribe knows it; empty without one.
    std::vector<int> CureTypes(int disease) const;
    // The walking time from the view to a point, as WalkingTime.
    int WalkingTimeTo(const GVWorldCreature& view, const TVec2& point) const;
    bool StartRunAway(int kind, GObject* subject, GObject* object);
    bool StartFailing(int kind, GObject* subject, GObject* object);
    bool StartShortPause(int kind, GObject* subject, GObject* object);
    bool StartCarryArkPart(int kind, GObject* subject, GObject* object);
    bool StartBushRepair(int kind, GObject* subject, GObject* object);
    bool StartCarryToArk(int kind, GObject* subject, GObject* object);
    bool StartFrozenPause(int kind, GObject* subject, GObject* object);
    bool StartGraveyardWalk(int kind, GObject* subject, GObject* object);
    bool StartMonsterTask(int kind, GObject* subject, GObject* object);
    // The monsters' starter's look-ups (worldmonsters.cpp): the target of a hyena's walk by its
    // aim, the nearest creature it may hunt, whether a place has stock of a resource it may
    // steal (finished, and its event set), whether a place has a broken form to become.
    GObject* MonsterTarget(const GMonster& monster, const GVWorldCreature& view);
    GCreature* NearestPrey(const GVWorldCreature& view) const;
    bool HasStock(const GLocation& place, int resource) const;
    bool IsBreakable(const GLocation& place) const;
    // The crew's steps (worldark.cpp): mover index made at the place, walking its path to the
    // ark at the carrier's speed; the place out of the world onto the removed places.
    void MakeArkMover(int index, const GLocation* place, const GVWorldCreature* carrier,
                      const GLocation* ark);
    // Mover index made anew (the old one removed), heard by the world and tagged; none without
    // a view manager or when it cannot be made.
    GVWorldCreature* RemakeArkMover(int index);
    void RemovePlace(GLocation* place);

    // Arrivals (worldarrival.cpp).
    class ArrivalScope;
    void CreatureArrived(GCreature* creature, GVWorldCreature* view);
    // Walks to a goal past their end time whose views stand: their arrival now.
    void EndStalledWalks();
    // The next point of the creature's patrol route, else a random point of its area. The
    // route turns back when a draw from 0 to turnRange falls below 20: on arrival the draw
    // takes 101 values, when the wander starts 100.
    static constexpr int kArrivalTurnRange = 100;
    static constexpr int kStartTurnRange = 99;
    void WanderOn(GCreature* creature, GVWorldCreature* view, int turnRange);
    void MoverArrived(int index);

    // The threat pass's steps (worldthreat.cpp): a creature runs from or turns on the first
    // monster near it; a fighting lion walks after its monster; a monster chooses its prey.
    void FaceMonsters(GCreature* creature);
    void FollowUpDefence(GCreature* creature);
    void ChoosePrey(GMonster* monster);
    // Whether some creature's kind-5 target (a doctor's patient) is this creature (worldidle.cpp).
    bool IsAwaitingDoctor(const GCreature* creature) const;

    // Loading (worldload.cpp): the world's attributes and the containers of its own; one
    // element of "Objects" filled; the ark part movers; a loaded place's or grave's view.
    void LoadWorldFields(const TXmlNode* world, int64_t now);
    void LoadHistory(const TXmlNode* world);
    // At most count elements of "Objects" filled; true when none was left to fill.
    bool FillObjects(int count);
    void FillObject(TXmlNode* element);
    // A loaded creature's values that play never gives a living one, put into range (health,
    // health losses, hunger, thirst, a negative age and a death age the logic never draws);
    // true when something was changed.
    bool BringCreatureIntoRange(GCreature* creature);
    void LoadArkMovers(const TXmlNode* arks);
    void MakeLoadedPlaceView(GObject* object, const TXmlNode* element);
    // Whether a load's objects remain to be filled.
    bool IsFillingObjects() const;
    // Whether the ticks of the time away are still to be caught up (worldsave.cpp).
    bool OwesCatchUp() const;

    // The drop's steps (worlddrop.cpp): the tutorial's fertilizer shortcut (true when it took
    // the drop), the refusal told, whether an ark part place still needs wood, a text with the
    // nickname, the acceptance told, the tutorial step's lesson kept.
    bool DropOnFertilizer(GCreature& creature, GObject* target);
    void TellRefusal(GCreature& creature, GObject* target);
    static bool NeedsWood(const GLocation& place);
    void ShowNamedText(const GCreature& creature, const char* label);
    void TellAcceptance(GCreature& creature, GObject* target, int kind);
    void KeepToTheLesson(GCreature& creature, int kind);

    // The player's hands (worldselection.cpp, worldhands.cpp). The refusals; the first ark pair
    // still hidden by the treasure search (a damaged TreasureNum below 0 counts as 0) and
    // whether the pair's ark part place is the one the search shows; whether the object's view
    // has the visibility value (false without a view).
    bool MaySelect(const GObject* object) const;
    bool MayHover(const GObject* object) const;
    bool MayTake(const GCreature& creature) const;
    int FirstHiddenPair() const;
    bool IsOpenArkPartPlace(int pair) const;
    static bool ViewValueIs(const GObject* object, float value);
    // handOns counts the clicks handed on to the view under the pointer.
    void SelectClickedVisual(GVWorldObject* visual, int handOns);
    // The view under the pointer by the pick mode; none without a view manager.
    GVWorldObject* ViewUnderPointer(int mode);
    bool SelectCreatureAt(int index);
    // Lets go of the held creature: its shadow and no hint icon, its view drawn in its place.
    void ReleaseHeldCreature();
    // The doctors coming for the sick creature (to the hospital, to it, or for medicine) forget
    // it and stop.
    void ReleaseDoctorsOf(const GCreature* patient);

    // The tutorial's staging (worldtutorial.cpp): the creature at the index (none past the
    // end); frozen (kind 36); staged (selected when asked, placed at spot when given, kind 35).
    GCreature* CreatureAt(size_t index) const;
    void FreezeForTutorial(GObject* object);
    void StageForTutorial(GObject* creature, const TVec2* spot, bool select = true);
    void StageHyenaLesson();
    void StageSickCreatureLesson();

    // Descriptions (worlddescribe.cpp, worlddescribeplace.cpp).
    static str NickNameOf(const GObject* object);
    // The Name of the object's description.
    str DisplayNameOf(const GObject* object) const;
    void DescribeCreature(const GCreature& creature, GObjectDescription& d) const;
    void DescribeCreatureTask(const GCreature& creature, GObjectDescription& d) const;
    str ProductLabelOf(int item, const GObject* object) const;
    void DescribeWalk(const GCreature& creature, const GObject* object,
                      GObjectDescription& d) const;
    void DescribeBuildWalk(const GCreature& creature, const GObject* object,
                           GObjectDescription& d) const;
    void DescribeBuildTarget(const GObject* target, GObjectDescription& d) const;
    void DescribeMonster(const GMonster& monster, GObjectDescription& d) const;
    void DescribeLocation(const GLocation& place, GObjectDescription& d) const;
    // The ark's location view; none for another place or an ark without one.
    const GVWorldLocation* ArkViewOf(const GLocation& place) const;

    // FireWorldEvent's work (worldeffects.cpp): an event whose flag was not set has it set and
    // its effects applied, then the derived check may add the piranhas; once an event was
    // handled the idle pass runs.
    void HandleWorldEvent(int id);
    // The effects of a world event whose flag was just set (worldeffects.cpp); false when the
    // event was undone (the snow melt and the piranhas wait while the world catches up).
    bool ApplyWorldEvent(int id);
    void MeltSnow();
    void DryWaterFall(GLocation* fall);
    // The history record of the set event, placed at the object's view when it has one.
    void AddHistoryRecord(int id, const GObject* at);
    // Every place of that full name (the first only, with firstOnly) takes the view level;
    // answers the last of them, or none.
    GLocation* ShowPlacesNamed(const char* fullName, float level, bool firstOnly);
    // The tick's first step: a water fall that ran dry fills up to its capacity.
    void UpdateWaterPlace();

    // The events history (worldevents.cpp): the place whose view gives a record of the event
    // its position; the event set with its history record.
    GObject* HistoryPlaceOf(int id) const;
    void SetEventWithRecord(int id);

    // A finished place (worldfinished.cpp). FinishPlace runs its rules by name and answers
    // false when the reaction ends at once (an "Ark Part" of no pair); then the ark pair's
    // materials gone or their work handed to the ark part place; the builders put back to work
    // on the after-build definition (false when the place is to be released); a creature
    // letting the place go (build target, preferred target, remembered build place); a place
    // turned into another definition.
    bool FinishPlace(GLocation* place, GObject* worker);
    void FinishArkPart(int pair);
    void FinishArkMaterials(GLocation* place, int pair);
    bool TransformFinished(GLocation* place, const std::vector<GCreature*>& builders);
    static void ReleasePlace(GCreature* creature, GLocation* place);
    void TransformPlace(GLocation* place, const str& fullName);
    // Resources of the type with action 0 in every other place take the action.
    void SetResourceAction(const GLocation* except, int type, int action);
    int CountPlacesNamed(const char* fullName, const GLocation* except) const;
    // The hidden "Bonus Special Shovel" leaves once the wells are dug.
    void TakeSpecialShovel();
    // The view's sprite and its children take the state (a cure shown at the hospital).
    static void ShowPlaceState(const GObject* object, GNameMask key);
    // A location view takes the build level.
    static void ShowPlaceLevel(const GObject* object, float level);

    // The catch-up's end in its order (worldcatchup.cpp); the restore's steps (worldrestore.cpp):
    // an idle creature placed again, its task restarted, a carrier's mover moved on.
    // Up to count passes of a catch-up step; true when the target is reached (not yet ended).
    bool CatchUpPasses(int count);
    void EndCatchUp();
    void PlaceRestored(GCreature* creature, GVWorldObject* view);
    void RestartRestored(GCreature* creature, GVWorldObject* view);
    void MoveMoverOn(GCreature* creature);
    // Where a creature walks to die, by its cause: old age, disease, thirst, hunger
    // (worldstarters.cpp).
    TVec2 GraveyardPoint(const GCreature& creature);

    // Completed tasks (worldcompletion.cpp): the subject placed where its task ended while the
    // world catches up; births, a herb learnt, a cure researched or given, the medicine fetched,
    // a creature's build, the ark parts put down, an item produced, the treasure map.
    void PlaceAfterCatchUp(int kind, GObject* subject, GObject* object);
    void Breed(GCreature* subject, GObject* partner);
    // The newborn at the creature index in the history, and outside catch-up parked for
    // selection (the play screen's birth icon).
    void RecordBirth(int index);
    void LearnHerb(GCreature* collector, GObject* plant);
    void FinishResearch(GCreature* doctor);
    void FinishCure(GCreature* doctor, GObject* patient);
    void FetchMedicine(GCreature* carrier);
    void FinishCreatureBuild(GCreature* builder, GObject* place);
    void PutDownArkParts();
    void RecordProduct(GCreature* maker);
    void Explore();

    // A creature turned into another definition (worldtransform.cpp).
    void TransformCreature(GCreature* creature, const GCreatureData& definition);
    // The next bonus of the cycle made at a hiding place (worldtimed.cpp); false when none may
    // come now or it could not be made.
    bool MakeNextBonus();

    GNameRegistry mNames;
    // The main and names files as last read (worldlogic.cpp): every new game reads both, and
    // the game's data files do not change while it runs, so a file is parsed again only when
    // the name no longer reads the same file.
    TKeptXmlDocument mMainDocument;
    TKeptXmlDocument mNamesDocument;
    // What the two files gave the game parameters, given again while neither changed.
    GameParams::KeptLoad mKeptParams;
    GlobalData mGlobalData;
    GWorldFacts mFacts{this};
    MessageTable mMessages;
    TRandom mRandom;
    LoadIdRegistry mLoadIds;
    GLoadRepairs mLoadRepairs;
    // After the load table: its unclaimed objects may be parties of scheduled tasks, and the
    // schedule goes first.
    GSchedule mSchedule;
    GWorldPlay mPlay;
    GWorldPrefs mPrefs;

    // The objects. The destructor clears them before the schedule goes.
    Owned<GCreature> mCreatures;
    Owned<GLocation> mLocations;
    Owned<GMonster> mMonsters;
    Owned<GGrave> mGraves;
    Owned<GObject> mDeletionQueue;
    // The objects of mDeletionQueue, by address (a caller may ask after an object that is gone).
    // Every task start asks after its parties, which are live, by their own mark
    // (GObject::IsQueuedForDeletion) instead: the dead of a long absence wait in the queue for
    // the running tick, and the set's look-ups were a share of the catch-up.
    std::unordered_set<const GObject*> mQueuedForDeletion;
    Owned<GObject> mRemovedPlaces;

    std::array<GLocation*, kRoleCount> mPlaces{};
    std::array<std::pair<GObject*, GObject*>, kPairCount> mPairs{};
    GObject* mSelected = nullptr;
    GObject* mHovered = nullptr;
    GCreature* mHeld = nullptr;
    TVec2 mDropReturnPoint;
    std::array<Role, 2> mHoverFirst{kRoleCount, kRoleCount};
    uint8_t mHostFlag = 0;
    // Nothing sets it yet: the treasure-map screen asks.
    bool mGameEnded = false;

    // The "Objects" element of the load under way (its document is the caller's) and the next
    // child to fill; none outside a load.
    TXmlNode* mLoadObjects = nullptr;
    size_t mLoadCursor = 0;

    std::vector<GEventRecord> mEvents;
    int mViewedWorldEventsCount = 0;
    std::map<int, std::vector<int>> mPrescriptionDefinitions;
    std::map<int, std::vector<GPrescription>> mOpenPrescriptions;

    GVWorldManager* mViewManager = nullptr;
    // An open batch of views (BeginViewBatch): its scene, and where its camera stood.
    GVScene* mViewBatchScene = nullptr;
    TVec2 mViewBatchCamera;
    bool mCatchUpShortcuts = true;
    bool mViewBatchOnFirstView = false;
    GVWorldObject* mHeldVisual = nullptr;
    std::array<GVWorldObject*, kPairCount> mArkMovers{};
    // The route point each ark part mover is placed at next when its carriers are restored.
    std::array<int, kPairCount> mArkMoverPlacement{};
    // The views whose arrival the world is handling, innermost last.
    std::vector<const GVWorldObject*> mArrivingViews;
    float mSpeedFactor = 1.0f;
    float mBaseTickPeriod = kBaseTickPeriod;
    float mViewScale = 1.0f;
    TScript* mScript = nullptr;
    std::unique_ptr<TLuaBindings> mLuaBindings;
    std::pair<int32_t, int32_t> mLastMouse{0, 0};
    GStarterListener* mStarterListener = nullptr;
    // A creature sent to the food bin without food is choosing again as a forager.
    bool mChoosingForager = false;
    SilentListener mSilentListener;
    GMessageListener* mListener = &mSilentListener;
};
