// A new user's first in-game year, headless, on the game's own data: a new game on the world
// driver with the game's string table, the player's hands scripted as a new user would use them
// (a stick fetched and built into the food bin, two Puffs brought together until one is born, a
// hungry Puff fed at a bush, a Puff with the Sneezies tended by a healthy one), a year of 600
// ticks, and what the player would see then; the game saved through the save slots into the
// player's file, the calendar an hour on, a fresh world loading the newest save and catching up
// the hour, and what the player would see on coming back. Run twice in fresh worlds, the
// scenario ends in the same saved text, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/stringtable.h"
#include "foundation/xml/xmlnode.h"
#include "gv/gvobject.h"
#include "port/control.h"
#include "port/system/clock.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/saveslots.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "support/tempdir.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

constexpr int kYear = 600;
constexpr int kSickAt = 300;
constexpr uint32_t kHourAway = 3600;
constexpr int kDiseaseSneezies = 1;
// The calendar when the new game starts, the same in every run.
constexpr int64_t kCalendar = 1200000000;

GLocation* YearPlaceNamed(GWorld& world, const char* fullName) {
    for (const auto& location : world.GetLocations())
        if (location->GetFullName() == fullName) return location.get();
    return nullptr;
}

bool IsIdle(const GCreature* creature) {
    return creature != nullptr && creature->GetTask() == nullptr;
}

// The player takes the creature, moves it over the target and lets it go; false when the world
// would not let it be taken.
bool Drop(GWorld& world, GCreature* creature, GObject* target) {
    if (creature == nullptr || target == nullptr || !world.TakeCreature(creature)) return false;
    world.Hover(target);
    world.DropHeldCreature();
    return true;
}

// The player's year: who does what, and what they saw.
struct Player {
    GCreature* builder = nullptr;
    GCreature* mother = nullptr;
    GCreature* father = nullptr;
    GCreature* eater = nullptr;
    GCreature* patient = nullptr;
    GCreature* nurse = nullptr;
    bool builderOnSite = false;
    size_t tribeAtStart = 0;
    int eaterHunger = 0;
    int binWorkAtStart = 0;
    std::map<const GCreature*, float> agesAtStart;
};

// The first part of the scenario: a new game and its year, as the player plays it.
void PlayTheYear(WorldDriver& driver, Player& player) {
    GWorld& world = driver.World();
    ASSERT_EQ(world.GetCreatures().size(), 4u);
    player.builder = world.GetCreatures()[0].get();
    player.mother = world.GetCreatures()[1].get();
    player.father = world.GetCreatures()[2].get();
    player.eater = world.GetCreatures()[3].get();
    player.tribeAtStart = world.GetCreatures().size();
    for (const auto& creature : world.GetCreatures())
        player.agesAtStart[creature.get()] = creature->GetAge();
    GLocation* sticks = YearPlaceNamed(world, "Sticks Pile");
    GLocation* bush = YearPlaceNamed(world, "Konut Bush 3");
    ASSERT_NE(sticks, nullptr);
    ASSERT_NE(bush, nullptr);
    ASSERT_NE(world.GetPlace(GWorld::kFoodBin), nullptr);
    player.binWorkAtStart = world.GetPlace(GWorld::kFoodBin)->GetResourceQuantity(kResourceBuild);
    player.eater->SetHunger(70);
    player.eaterHunger = player.eater->GetHunger();

    for (int tick = 1; tick <= kYear; ++tick) {
        GCreature* builder = world.IsInWorld(player.builder) ? player.builder : nullptr;
        GLocation* site = world.GetPlace(GWorld::kFoodBin);
        if (tick == 1) {
            Drop(world, builder, sticks);
            Drop(world, player.eater, bush);
        }
        if (builder != nullptr && !player.builderOnSite && builder->GetItemType() == kItemStick &&
            Drop(world, builder, site)) {
            builder->SetOverrideTask(kTaskBuild);
            player.builderOnSite = true;
        } else if (builder != nullptr && player.builderOnSite && IsIdle(builder)) {
            Drop(world, builder, site);
        }
        if (world.GetCreatures().size() == player.tribeAtStart && tick % 40 == 2 &&
            worldpass::TaskKindOf(player.mother) != kTaskBreed) {
            Drop(world, player.mother, player.father);
        }
        if (tick == kSickAt) {
            world.InfectCreature(kDiseaseSneezies, true);
            const int16_t parked = world.GetPlay().parkedA;
            ASSERT_GE(parked, 0);
            player.patient = world.GetCreatures()[static_cast<size_t>(parked)].get();
            for (const auto& creature : world.GetCreatures()) {
                if (creature.get() != player.patient && !creature->IsIll() &&
                    creature.get() != builder) {
                    player.nurse = creature.get();
                    break;
                }
            }
            ASSERT_NE(player.nurse, nullptr);
            Drop(world, player.nurse, player.patient);
        }
        ASSERT_TRUE(driver.Tick()) << "tick " << tick << ": " << driver.Problem();
    }
}

// Whether the text is one of the table's, its $NAME$ placeholders filled.
bool IsTableText(const std::string& text) {
    static const std::vector<std::regex> kTexts = [] {
        std::vector<std::regex> texts;
        const TStringTable* table = GetStringTable();
        for (const str& label : table->GetLabels()) {
            const std::string escaped =
                std::regex_replace(std::string(table->GetString(label).c_str()),
                                   std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
            texts.emplace_back(
                std::regex_replace(escaped, std::regex(R"(\\\$[A-Z_0-9]+\\\$)"), ".+"));
        }
        return texts;
    }();
    return std::any_of(kTexts.begin(), kTexts.end(),
                       [&text](const std::regex& one) { return std::regex_match(text, one); });
}

std::set<std::string> Labels() {
    std::set<std::string> labels;
    for (const str& label : GetStringTable()->GetLabels())
        labels.insert(label.c_str());
    return labels;
}

bool OnWalkableGround(WorldDriver& driver, const GObject* object) {
    const GVWorldObject* view = object->GetView();
    return view != nullptr && driver.Manager().IsWalkable(view->GetX(), view->GetY());
}

// What the player sees after the year.
void CheckTheYear(WorldDriver& driver, const Player& player) {
    GWorld& world = driver.World();
    const std::set<std::string> labels = Labels();

    // The food bin: its site built on, or finished.
    const GLocation* bin = world.GetPlace(GWorld::kFoodBin);
    ASSERT_NE(bin, nullptr);
    const GObjectDescription binSeen = world.DescribeObject(bin);
    EXPECT_TRUE(BeginsWith(binSeen.fullName, "Food Bin") ||
                bin->GetResourceQuantity(kResourceBuild) < player.binWorkAtStart)
        << binSeen.fullName.c_str();

    // The tribe list.
    EXPECT_GE(world.GetCreatures().size(), 5u);
    for (const auto& creature : world.GetCreatures()) {
        const GObjectDescription seen = world.DescribeObject(creature.get());
        SCOPED_TRACE(seen.name.c_str());
        EXPECT_GT(seen.name.Length(), 0);
        const std::string task = seen.taskLabel.c_str();
        EXPECT_TRUE(task == "waiting" || labels.count(task) != 0) << task;
        EXPECT_GE(seen.value, 0);
        EXPECT_LE(seen.value, creature->GetCreatureData()->startHealth);
        const auto start = player.agesAtStart.find(creature.get());
        if (start != player.agesAtStart.end()) {
            EXPECT_NEAR(creature->GetAge() - start->second, 1.0f, 0.05f);
        } else {
            EXPECT_LE(creature->GetAge(), 1.0f);  // born during the year
        }
        EXPECT_TRUE(OnWalkableGround(driver, creature.get()));
    }
    // The patient is well again, and its mark shows no disease.
    ASSERT_NE(player.patient, nullptr);
    ASSERT_TRUE(world.IsInWorld(player.patient));
    EXPECT_FALSE(player.patient->IsIll());
    const GVObject* sprite = player.patient->GetView()->GetSprite();
    ASSERT_NE(sprite, nullptr);
    const GVObject* mark = sprite->GetChild("disease");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetStateId(), WorldKeys().diseaseNone);
    // The fed Puff ate.
    EXPECT_LT(player.eater->GetHunger(), player.eaterHunger);
    // The message line showed nothing but the game's texts.
    for (const std::string& call : driver.Messages().calls) {
        if (call.rfind("ShowMessage ", 0) != 0) continue;
        const std::string text = call.substr(12);
        EXPECT_TRUE(text.empty() || IsTableText(text)) << text;
    }
    // The history: named records in order of time.
    int last = 0;
    for (const GEventRecord& record : world.GetEvents()) {
        EXPECT_GT(record.name.Length(), 0);
        EXPECT_GE(record.time, last);
        last = record.time;
    }
    for (const auto& location : world.GetLocations())
        EXPECT_NE(location->GetView(), nullptr);
}

// The world looks up every text it shows in the string table, and the table has them all: the
// log names no missing label (the screens' second lookups of texts are not part of the world).
void ExpectNoMissingLabel(WorldDriver& driver) {
    const std::string log = driver.LogText();
    EXPECT_EQ(log.find("Missing string for label"), std::string::npos) << log;
}

struct SavedYear {
    std::string file;
    std::string slot;
    int64_t calendar = 0;
    uint32_t time = 0;
    std::map<std::string, float> ages;
    int binWork = 0;
    std::vector<std::string> history;
};

// The whole scenario; answers the last saved text.
std::string RunScenario() {
    SavedYear saved;
    {
        WorldDriver driver(WorldDriverOptions{});
        port::control::SetCalendarTime(kCalendar);
        driver.World().GetPlay().realTimeStamp = kCalendar;
        TStringTable strings;
        EXPECT_TRUE(strings.LoadFile("strings.xml"));
        SetStringTable(&strings);
        GWorld& world = driver.World();
        world.GetPrefs().SetInt("gamespeedlevel", 1, false);
        world.SetPaused(false);
        driver.SetAllTutorialFlags();
        Player player;
        PlayTheYear(driver, player);
        if (testing::Test::HasFatalFailure()) return std::string();
        CheckTheYear(driver, player);

        GSaveSlots slots(&driver.Prefs());
        EXPECT_TRUE(slots.Save(world));
        saved.file = testing_support::ReadFileBytes(DiskPathOf("user:prefs.dat").c_str());
        saved.calendar = CalendarTime();
        saved.time = world.GetPlay().currentTime;
        for (const auto& creature : world.GetCreatures())
            saved.ages[creature->GetNickName().c_str()] = creature->GetAge();
        saved.binWork = world.GetPlace(GWorld::kFoodBin)->GetResourceQuantity(kResourceBuild);
        for (const GEventRecord& record : world.GetEvents())
            saved.history.push_back(record.name.c_str());
        ExpectNoMissingLabel(driver);
        SetStringTable(nullptr);
    }

    // An hour later the player comes back.
    WorldDriverOptions fresh;
    fresh.newGame = false;
    WorldDriver driver(fresh);
    TStringTable strings;
    EXPECT_TRUE(strings.LoadFile("strings.xml"));
    SetStringTable(&strings);
    GWorld& world = driver.World();
    testing_support::WriteFileBytes(DiskPathOf("user:prefs.dat").c_str(), saved.file);
    port::control::SetCalendarTime(saved.calendar + kHourAway);
    TPrefs prefs(false);
    world.SetPrefs(&prefs);
    GSaveSlots slots(&prefs);
    EXPECT_EQ(slots.Load(world), GSaveSlots::LoadResult::kLoaded);
    int steps = 0;
    while (!world.LoadObjectsStep(5) && steps++ < 100000) {
    }
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kCatchingUp);
    driver.Messages().calls.clear();
    float progress = world.GetPlay().progress;
    for (int step = 0; world.GetPlay().worldState == GWorldPlay::kCatchingUp && step < 100000;
         ++step) {
        world.CatchUpStep(world.GetPlay().stepCount);
        EXPECT_GE(world.GetPlay().progress, progress);
        progress = world.GetPlay().progress;
    }
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    EXPECT_EQ(world.GetPlay().currentTime, saved.time + kHourAway);

    // The same tribe, six years older, less any who died and left a grave or a record.
    std::set<std::string> deaths;
    for (const auto& grave : world.GetGraves())
        deaths.insert(grave->GetNickName().c_str());
    size_t dead = 0;
    for (const GEventRecord& record : world.GetEvents())
        if (record.name == str(GetLocalizedText("Death"))) ++dead;
    for (const auto& [name, age] : saved.ages) {
        const auto found = std::find_if(world.GetCreatures().begin(), world.GetCreatures().end(),
                                        [&name = name](const auto& creature) {
                                            return creature->GetNickName() == name.c_str();
                                        });
        if (found == world.GetCreatures().end()) {
            EXPECT_TRUE(deaths.count(name) != 0 || dead > 0) << name;
            continue;
        }
        EXPECT_NEAR((*found)->GetAge() - age, 6.0f, 0.1f) << name;
    }
    EXPECT_LE(world.GetPlace(GWorld::kFoodBin)->GetResourceQuantity(kResourceBuild), saved.binWork);
    EXPECT_GE(world.GetEvents().size(), saved.history.size());
    for (size_t n = 0; n < saved.history.size() && n < world.GetEvents().size(); ++n)
        EXPECT_EQ(world.GetEvents()[n].name.c_str(), saved.history[n]);
    // The message line cleared, one autosave, everyone on walkable ground.
    EXPECT_EQ(driver.Messages().Count("SaveGame"), 1);
    EXPECT_NE(
        std::find(driver.Messages().calls.begin(), driver.Messages().calls.end(), "ShowMessage "),
        driver.Messages().calls.end());
    for (const auto& creature : world.GetCreatures())
        EXPECT_TRUE(OnWalkableGround(driver, creature.get())) << creature->GetNickName().c_str();
    world.SetPrefs(&driver.Prefs());
    EXPECT_TRUE(driver.Ticks(100)) << driver.Problem();

    TXmlNode last("World");
    EXPECT_TRUE(world.Save(&last));
    ExpectNoMissingLabel(driver);
    SetStringTable(nullptr);
    return last.ToString().c_str();
}

TEST(WorldYearTest, ANewUsersFirstYearPlayedSavedAndCaughtUp) {
    const std::string first = RunScenario();
    ASSERT_FALSE(HasFailure());
    const std::string second = RunScenario();
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the two runs ended in different saves";
}

}  // namespace
