// Graves: their count-down and saved form. Their view's fading is in views/modelglue_test.cpp.
#include "simulation/grave.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/locationdata.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "testobjects.h"
#include "xmlfixture.h"

namespace {

using simtest::XmlDoc;

// Saves into a fresh registry and a node named "Grave" and returns the text, so two saves can be
// compared as plain strings.
std::string SavedGrave(const GGrave& grave) {
    SaveIdRegistry ids;
    TXmlNode node("Grave");
    grave.Save(&node, ids);
    return node.ToString().c_str();
}

TEST(GraveTest, ANewGraveStands300TicksWithoutAView) {
    GGrave grave;
    EXPECT_EQ(grave.GetKind(), GObject::kGrave);
    EXPECT_EQ(grave.GetTimeLeft(), 300);
    EXPECT_EQ(grave.GetNickName(), str(""));
    EXPECT_EQ(grave.GetDeath(), str(""));
    // Each CountDown takes one tick and returns the time left after it. From 300, the first call
    // gives 299 and the 300th gives 0.
    for (int tick = 1; tick <= 300; ++tick)
        ASSERT_EQ(grave.CountDown(), 300 - tick);
    // Once the count has passed zero, every call returns -1 and the count does not move further.
    EXPECT_EQ(grave.CountDown(), -1);
    EXPECT_EQ(grave.CountDown(), -1);

    // A view whose sprite is absent does not change the count: loaded with TimeLeft 0, the grave
    // still gives -1 on its first tick.
    simtest::FakeView bare;  // a view without a sprite
    GGrave viewed;
    viewed.SetView(&bare);
    LoadIdRegistry ids;
    viewed.Load(XmlDoc("<Grave TimeLeft=\"0\"/>").Top(), ids);
    EXPECT_EQ(viewed.CountDown(), -1);
}

TEST(GraveTest, TheBlockAndTheCallbacks) {
    GGrave grave;
    auto block = std::make_unique<GCreatureData>();
    block->name = "Zebra";
    // The grave takes ownership of the block, so it must be checked through GetCreatureData and
    // not through the moved-from pointer.
    grave.SetData(std::move(block));
    ASSERT_NE(grave.GetCreatureData(), nullptr);
    {
        testing_support::LogCapture log;
        // SetData only accepts a creature block. A location block is refused with one log line,
        // and the earlier creature block ("Zebra") stays.
        grave.SetData(std::make_unique<GLocationData>());
        EXPECT_EQ(log.Messages(),
                  std::vector<std::string>{"GGrave::SetData: not a creature block"});
    }
    EXPECT_EQ(grave.GetCreatureData()->name, str("Zebra"));

    GSchedule schedule;
    simtest::TestObject digger("digger");
    // The grave is the task's object. None of the task callbacks below change its task or its
    // count of 300.
    GScheduleTask* task = simtest::AddTask(schedule, &digger, &grave, 10);
    grave.OnTaskProgress(task->GetTaskData(), 0.5f);
    grave.OnTaskCompleted(task->GetTaskData());
    grave.OnTaskCancelled(task->GetTaskData());
    grave.OnVisualEvent(nullptr, nullptr);
    EXPECT_EQ(grave.GetTask(), task);
    EXPECT_EQ(grave.GetTimeLeft(), 300);
}

TEST(GraveTest, LoadedCountsFromItsTimeLeft) {
    // Each row gives the first CountDown after loading. TimeLeft 12 counts to 11, while 0, absent,
    // empty and -1 all give -1. A value below -1, such as -7, is returned as it stands, and an
    // out-of-range value is held at 2147483647 and so counts to 2147483646.
    const struct {
        const char* text;
        int first;
    } rows[] = {
        {"<Grave TimeLeft=\"0\"/>", -1},
        {"<Grave/>", -1},
        {"<Grave TimeLeft=\"\"/>", -1},
        {"<Grave TimeLeft=\"-1\"/>", -1},
        {"<Grave TimeLeft=\"-7\"/>", -7},
        {"<Grave TimeLeft=\"12\"/>", 11},
        {"<Grave TimeLeft=\"99999999999\"/>", 2147483646},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        GGrave grave;
        grave.SetNickName("Old");
        LoadIdRegistry ids;
        grave.Load(XmlDoc(row.text).Top(), ids);
        // Loading clears the nickname that was set before and always leaves a creature block in
        // place.
        EXPECT_EQ(grave.GetNickName(), str(""));
        EXPECT_NE(grave.GetCreatureData(), nullptr);
        EXPECT_EQ(grave.CountDown(), row.first);
    }
}

TEST(GraveTest, SaveLoadSaveGivesTheSameText) {
    GGrave grave;
    auto block = std::make_unique<GCreatureData>();
    block->name = "Puff";
    block->fullName = "BasicPuff";
    block->startHealth = 80;
    block->aiCoefs[2].weight = 4;
    grave.SetData(std::move(block));
    grave.SetNickName("Bimbo");
    grave.SetDeath("death_hunger");
    // Seventeen ticks from 300 leave 283, which is the TimeLeft checked in the save.
    for (int i = 0; i < 17; ++i)
        grave.CountDown();

    const std::string first = SavedGrave(grave);
    TXmlNode node("Grave");
    SaveIdRegistry ids;
    grave.Save(&node, ids);
    EXPECT_EQ(node.GetAttribute("NickName"), str("Bimbo"));
    EXPECT_EQ(node.GetAttribute("Death"), str("death_hunger"));
    EXPECT_EQ(node.GetAttribute("TimeLeft"), str("283"));
    // GObject's attributes first, then the grave's in their order.
    EXPECT_LT(first.find("TaskID="), first.find("NickName="));
    EXPECT_LT(first.find("NickName="), first.find("Death="));
    EXPECT_LT(first.find("Death="), first.find("TimeLeft="));

    GGrave loaded;
    LoadIdRegistry loadIds;
    // The grave loaded from the first save's text must save to that same text, block included.
    loaded.Load(XmlDoc(first.c_str()).Top(), loadIds);
    EXPECT_EQ(loaded.GetNickName(), str("Bimbo"));
    EXPECT_EQ(loaded.GetTimeLeft(), 283);
    EXPECT_EQ(loaded.GetCreatureData()->fullName, str("BasicPuff"));
    EXPECT_EQ(SavedGrave(loaded), first);
}

}  // namespace
