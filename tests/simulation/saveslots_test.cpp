// The two save slots in the player's preference file: the slots in turn, a failed file write, a
// save too large for the file, slot numbers out of range, and damaged saves recognised before
// the running world is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "foundation/settingsmap.h"
#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "savedtext.h"
#include "simulation/saveslots.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "support/zxmlwriter.h"
#include "worldfixture.h"

namespace worldtest {
namespace {

using Result = GSaveSlots::LoadResult;
using savedtext::WithoutElement;

constexpr int kUser = 0;
constexpr DWORD kDiskFull = 112;

class SlotsTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        UseViews();
        SetUserDataRoot(mFolder.Path().c_str());
        TSettingsMap::GetInstance().Set("encryptionkey", "SlotsKey");
        mPrefs = std::make_unique<TPrefs>(true);
        mPrefs->SetInt("curuser", kUser, -1, false);
        world.SetPrefs(mPrefs.get());
        mSlots = std::make_unique<GSaveSlots>(mPrefs.get());
        DefineCreature("BasicPuff");
        DefineLocation("Hut");
        MakeLocation("Hut", 200, 300);
        MakeCreature("BasicPuff", 400, 400);
    }
    void TearDown() override {
        port::control::ClearFailures();
        world.SetPrefs(nullptr);
        mSlots.reset();
        mPrefs.reset();
        SmallWorld::TearDown();
    }

    TPrefs& Prefs() { return *mPrefs; }
    GSaveSlots& Slots() { return *mSlots; }
    str Slot(int slot) { return mPrefs->GetString(str::Format("SavedWorld%d", slot), "", kUser); }
    int NextSlot() { return mPrefs->GetInt("game_save_slot", -99, kUser); }
    void SetSlot(int slot, const std::string& text) {
        mPrefs->SetString(str::Format("SavedWorld%d", slot), text.c_str(), kUser, false);
    }
    void Tick() { world.Update(world.GetPlay().currentTime + 1); }
    // The world's time as a slot's text holds it.
    static int TimeIn(const str& text) {
        std::cmatch found;
        if (!std::regex_search(text.c_str(), found, std::regex("CurrentTime=\"(\\d+)\"")))
            return -1;
        return std::stoi(found[1]);
    }
    // The file as a new store reads it.
    std::unique_ptr<TPrefs> ReadFile() { return std::make_unique<TPrefs>(false); }
    std::string CopyPath(int slot, int n) {
        std::string path = mFolder.File("prefs.dat.slot" + std::to_string(slot) + ".bad");
        return n > 1 ? path + std::to_string(n) : path;
    }
    // Fills both slots with sound saves: slot 0 at time 1, slot 1 at time 2; 0 is next.
    void SaveTwice() {
        Tick();
        ASSERT_TRUE(Slots().Save(world));
        Tick();
        ASSERT_TRUE(Slots().Save(world));
    }

    testing_support::TempDir mFolder;
    std::unique_ptr<TPrefs> mPrefs;
    std::unique_ptr<GSaveSlots> mSlots;
};

TEST_F(SlotsTest, SavesTakeTheSlotsInTurn) {
    EXPECT_EQ(NextSlot(), -99);
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(TimeIn(Slot(0)), 1);
    EXPECT_EQ(Slot(1), str(""));
    EXPECT_EQ(NextSlot(), 1);
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(TimeIn(Slot(1)), 2);
    EXPECT_EQ(NextSlot(), 0);
    // The newest is loaded, and the next save still goes to the older slot.
    ASSERT_EQ(Slots().Load(world), Result::kLoaded);
    EXPECT_TRUE(world.LoadObjectsStep(10));
    EXPECT_EQ(world.GetPlay().currentTime, 2u);
    EXPECT_EQ(NextSlot(), 0);
    EXPECT_EQ(TimeIn(str(ReadFile()->GetString("SavedWorld1", "", kUser))), 2);
}

TEST_F(SlotsTest, TheOlderSlotWhenTheNewestIsEmpty) {
    SaveTwice();
    SetSlot(0, Slot(1).c_str());
    SetSlot(1, "");
    Prefs().SetInt("game_save_slot", 0, kUser, false);
    ASSERT_EQ(Slots().Load(world), Result::kLoaded);
    EXPECT_EQ(NextSlot(), 0);
    // game_save_slot 1 with slot 0 empty reads slot 1.
    SetSlot(1, Slot(0).c_str());
    SetSlot(0, "");
    Prefs().SetInt("game_save_slot", 1, kUser, false);
    ASSERT_EQ(Slots().Load(world), Result::kLoaded);
    EXPECT_EQ(NextSlot(), 1);
}

TEST_F(SlotsTest, SlotNumbersByParity) {
    for (const int stored : {5, -1, 3, -4}) {
        SCOPED_TRACE(stored);
        Tick();
        Prefs().SetInt("game_save_slot", stored, kUser, false);
        SetSlot(0, "");
        SetSlot(1, "");
        ASSERT_TRUE(Slots().Save(world));
        const int written = ((stored % 2) + 2) % 2;
        EXPECT_EQ(TimeIn(Slot(written)), static_cast<int>(world.GetPlay().currentTime));
        EXPECT_EQ(Slot(1 - written), str(""));
        EXPECT_EQ(NextSlot(), 1 - written);
        EXPECT_EQ(Prefs().GetString("SavedWorld5", "", kUser), str(""));
        // Loaded by a store of its own: the slot a load reads is kept from these saves.
        GSaveSlots loader(mPrefs.get());
        ASSERT_EQ(loader.Load(world), Result::kLoaded);
        EXPECT_TRUE(world.LoadObjectsStep(10));
    }
}

// The save a run loaded is left alone until a save of the player's own play is on disk and reads
// back: the catch-up's save (made before any play, or while catching up), a save at the time
// play began, and a save the disk refused all go to the other slot.
TEST_F(SlotsTest, TheLoadedSaveIsKeptUntilAPlayedSaveReadsBack) {
    SaveTwice();
    ASSERT_EQ(Slots().Load(world), Result::kLoaded);
    ASSERT_TRUE(world.LoadObjectsStep(10));
    ASSERT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    EXPECT_EQ(Slots().KeptSlot(), 1);
    const str loaded = Slot(1);
    auto fileSlot = [&](int slot) {
        return TimeIn(ReadFile()->GetString(str::Format("SavedWorld%d", slot), "", kUser));
    };

    // Saved at the time play began, twice: slot 0 both times.
    ASSERT_TRUE(Slots().Save(world));
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(TimeIn(Slot(0)), 2);
    EXPECT_EQ(Slot(1), loaded);
    // Played, but saved while catching up.
    Tick();
    world.GetPlay().worldState = GWorldPlay::kCatchingUp;
    ASSERT_TRUE(Slots().Save(world));
    world.GetPlay().worldState = GWorldPlay::kRunning;
    EXPECT_EQ(Slot(1), loaded);
    // Played, but the disk refuses the file.
    Tick();
    port::control::InjectFailure("WriteFile", kDiskFull, 1000);
    ASSERT_TRUE(Slots().Save(world));
    port::control::ClearFailures();
    EXPECT_EQ(Slots().KeptSlot(), 1);
    EXPECT_EQ(fileSlot(1), 2);
    // Played and written: still slot 0, after which the slots go in turn again.
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(Slots().KeptSlot(), -1);
    EXPECT_EQ(fileSlot(0), 5);
    EXPECT_EQ(fileSlot(1), 2);
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(fileSlot(0), 5);
    EXPECT_EQ(fileSlot(1), 6);
}

// A damaged newest slot: the older one is loaded and kept; saves fill the damaged slot (its text
// is kept in a copy beside the file).
TEST_F(SlotsTest, TheOlderSoundSlotIsKeptWhenTheNewestIsDamaged) {
    SaveTwice();
    const str older = Slot(0);
    SetSlot(1, "damaged");
    ASSERT_EQ(Slots().Load(world), Result::kLoaded);
    EXPECT_TRUE(Slots().LoadedOlderSlot());
    EXPECT_EQ(Slots().KeptSlot(), 0);
    ASSERT_TRUE(world.LoadObjectsStep(10));
    ASSERT_TRUE(Slots().Save(world));
    ASSERT_TRUE(Slots().Save(world));
    EXPECT_EQ(Slot(0), older);
    EXPECT_EQ(TimeIn(Slot(1)), 1);
    EXPECT_EQ(testing_support::ReadFileBytes(CopyPath(1, 1)), "damaged");
}

TEST_F(SlotsTest, AFailedWriteKeepsTheFileAndTheNextWriteCarriesBoth) {
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    port::control::InjectFailure("WriteFile", kDiskFull, 1000);
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    port::control::ClearFailures();
    {
        // The file still holds the first save, which a new store loads.
        auto file = ReadFile();
        EXPECT_EQ(file->GetInt("game_save_slot", -1, kUser), 1);
        GSaveSlots slots(file.get());
        ASSERT_EQ(slots.Load(world), Result::kLoaded);
        EXPECT_TRUE(world.LoadObjectsStep(10));
        EXPECT_EQ(world.GetPlay().currentTime, 1u);
    }
    // Memory kept the second save and the slot after it.
    EXPECT_EQ(TimeIn(Slot(1)), 2);
    EXPECT_EQ(NextSlot(), 0);
    world.Update(5);
    ASSERT_TRUE(Slots().Save(world));
    auto file = ReadFile();
    EXPECT_EQ(TimeIn(file->GetString("SavedWorld1", "", kUser)), 2);
    EXPECT_EQ(TimeIn(file->GetString("SavedWorld0", "", kUser)), 5);
}

TEST_F(SlotsTest, ASaveTooLargeForTheFileIsNotStored) {
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    const str before = Slot(0);
    // The file takes no value of 64 MiB.
    world.GetEvents().push_back(GEventRecord{1, "Big", std::string(64 << 20, 'a').c_str(), ""});
    // The time played since the kept save stays owed to the next one.
    port::control::AdvanceTime(90 * 1000);
    const GWorldPlay played = world.GetPlay();
    testing_support::LogCapture log;
    EXPECT_FALSE(Slots().Save(world));
    EXPECT_EQ(NextSlot(), 1);
    EXPECT_EQ(Slot(1), str(""));
    EXPECT_EQ(Slot(0), before);
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(world.GetPlay().spentTime, played.spentTime);
    EXPECT_EQ(world.GetPlay().saveRealTime, played.saveRealTime);
    EXPECT_EQ(world.GetPlay().realTimeStamp, played.realTimeStamp);
}

// A player number the store has no place for ("curuser" from a damaged file): the store would
// ignore the values, so the save answers failure rather than success with nothing kept.
TEST_F(SlotsTest, APlayerTheStoreHasNoPlaceForIsNotSaved) {
    for (const int user : {-2, 1024, 5000}) {
        SCOPED_TRACE(user);
        Prefs().SetInt("curuser", user, -1, false);
        testing_support::LogCapture log;
        EXPECT_FALSE(Slots().Save(world));
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    Prefs().SetInt("curuser", kUser, -1, false);
    EXPECT_EQ(Slot(0), str(""));
    EXPECT_EQ(NextSlot(), -99);
}

TEST_F(SlotsTest, DiscardEmptiesBoth) {
    SaveTwice();
    Slots().Discard();
    EXPECT_EQ(Slot(0), str(""));
    EXPECT_EQ(Slot(1), str(""));
    EXPECT_EQ(ReadFile()->GetString("SavedWorld1", "x", kUser), str(""));
    testing_support::LogCapture log;
    EXPECT_EQ(Slots().Load(world), Result::kNoSave);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SlotsTest, NoStoreNoSave) {
    GSaveSlots none(nullptr);
    EXPECT_FALSE(none.Save(world));
    EXPECT_EQ(none.Load(world), Result::kNoSave);
}

// Damaged texts of a sound save.
std::vector<std::pair<std::string, std::string>> DamagedForms(const std::string& sound) {
    const auto cutInside = [&](const char* element) {
        const size_t at = sound.find(std::string("<") + element);
        return sound.substr(0, sound.find('>', at) + 3);
    };
    return {
        {"cut inside the schedule", cutInside("Task")},
        {"cut inside the objects", cutInside("Location")},
        {"cut inside the arks", cutInside("Arks")},
        {"cut inside the last end tag", sound.substr(0, sound.rfind("</Objects>") + 4)},
        {"no world", std::regex_replace(sound, std::regex("World"), "Planet")},
        {"a world without objects", WithoutElement(sound, "Objects")},
        {"garbage", "\x01\x02 not a world at all <<<>>> &&"},
        {"compressed bytes cut at their first NUL", testing_support::PackZxml(sound)},
    };
}

TEST_F(SlotsTest, DamagedSaves) {
    SaveTwice();
    const std::string sound = Slot(1).c_str();
    const str older = Slot(0);
    for (const auto& [row, damaged] : DamagedForms(sound)) {
        SCOPED_TRACE(row);
        std::filesystem::remove(CopyPath(1, 1));
        std::filesystem::remove(CopyPath(0, 1));
        SetSlot(0, older.c_str());
        SetSlot(1, damaged);
        Prefs().SetInt("game_save_slot", 0, kUser, false);
        {
            // The other slot is sound: it loads, with one line for the damaged one.
            testing_support::LogCapture log;
            ASSERT_EQ(Slots().Load(world), Result::kLoaded);
            EXPECT_TRUE(world.LoadObjectsStep(10));
            EXPECT_EQ(world.GetPlay().currentTime, 1u);
            const std::vector<std::string> lines = log.Messages();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("Saved world in slot 1 is damaged: ", 0), 0u) << lines[0];
            EXPECT_EQ(testing_support::ReadFileBytes(CopyPath(1, 1)), std::string(Slot(1).c_str()));
        }
        // Both damaged: the world in play stays as it is.
        world.Update(9);
        SetSlot(0, damaged);
        Prefs().SetInt("game_save_slot", 0, kUser, false);
        for (int attempt = 0; attempt < 2; ++attempt) {
            testing_support::LogCapture log;
            EXPECT_EQ(Slots().Load(world), Result::kDamaged);
            EXPECT_EQ(log.Messages().size(), 2u);
            EXPECT_EQ(world.GetPlay().currentTime, 9u);
            EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
            EXPECT_EQ(world.GetCreatures().size(), 1u);
        }
        // Each damaged text is kept once.
        EXPECT_TRUE(std::filesystem::exists(CopyPath(0, 1)));
        EXPECT_FALSE(std::filesystem::exists(CopyPath(0, 2)));
        EXPECT_FALSE(std::filesystem::exists(CopyPath(1, 2)));
    }
}

TEST_F(SlotsTest, ACopyIsNeverOverwritten) {
    SaveTwice();
    SetSlot(1, "first damage");
    Slots().Load(world);
    SetSlot(1, "second damage");
    Prefs().SetInt("game_save_slot", 0, kUser, false);
    Slots().Load(world);
    EXPECT_EQ(testing_support::ReadFileBytes(CopyPath(1, 1)), "first damage");
    EXPECT_EQ(testing_support::ReadFileBytes(CopyPath(1, 2)), "second damage");
}

TEST_F(SlotsTest, BothEmptyIsNoSave) {
    testing_support::LogCapture log;
    EXPECT_EQ(Slots().Load(world), Result::kNoSave);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(NextSlot(), 0);
}

TEST_F(SlotsTest, CompressedTexts) {
    Tick();
    ASSERT_TRUE(Slots().Save(world));
    const std::string packed = testing_support::PackZxml(Slot(0).c_str());
    TXmlNode root;
    std::string problem;
    TXmlNode* node = GSaveSlots::ParseSavedWorld(packed.data(), packed.size(), root, problem);
    ASSERT_NE(node, nullptr) << problem;
    EXPECT_TRUE(world.Load(node));
    EXPECT_TRUE(world.LoadObjectsStep(10));

    std::string broken = packed;
    for (size_t i = 16; i < broken.size(); ++i)
        broken[i] = static_cast<char>(broken[i] ^ 0x5A);
    TXmlNode other;
    EXPECT_EQ(GSaveSlots::ParseSavedWorld(broken.data(), broken.size(), other, problem), nullptr);
    EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace worldtest
