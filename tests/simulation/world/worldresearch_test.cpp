// Research on a new game of the game's own data (its cures and their plants): how far a doctor
// reaches by its kind and level, and what the player is told when nothing can be researched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;

class ResearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.CreateLocation("Hospital", 1900, 1650));
        for (GResourceRecord& record : world.GetLocations().back()->GetLocationData()->resources)
            record.quantity = 0;  // built
        world.BindLocations();
    }
    GCreature* Doctor(const char* fullName, int level) {
        EXPECT_TRUE(world.CreateCreature(fullName, 1000, 900));
        GCreature* doctor = world.GetCreatures().back().get();
        world.CancelTasks(doctor);
        doctor->GetCreatureData()->level = static_cast<int16_t>(level);
        // No doctoring of its own to fall back on.
        doctor->GetCreatureData()->timeSpent[kTaskDoctor] = 0;
        return doctor;
    }
    // The doctor holds the plants of the disease's cure, collected.
    void Collect(GCreature* doctor, int disease) {
        doctor->GetPrescriptions().clear();
        for (int plant : world.GetPrescriptionDefinitions().at(disease))
            doctor->GetPrescriptions().push_back(GPrescription{plant, true});
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const std::string& call : driver.Messages().calls)
            if (call.rfind("ShowMessage ", 0) == 0) shown.push_back(call.substr(12));
        return shown;
    }

    WorldDriver driver;
    GWorld& world = driver.World();
};

TEST_F(ResearchTest, TheReachByKindAndLevel) {
    const int kopox = world.GetNames().GetDiseaseKind("Kopox");
    const int tumrot = world.GetNames().GetDiseaseKind("Tumrot");
    const struct {
        const char* doctor;
        int level;
        int disease;
        bool researched;
    } rows[] = {
        {"BasicPuff", 3, tumrot, true},   // rank 1: any doctor
        {"BasicPuff", 3, kopox, false},   // rank 3: not for a Puff, whatever its level
        {"BasicZebra", 1, kopox, false},  // a zebra reaches its level + 1
        {"BasicZebra", 2, kopox, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.doctor) + " " + std::to_string(row.level));
        GCreature* doctor = Doctor(row.doctor, row.level);
        Collect(doctor, row.disease);
        EXPECT_EQ(world.StartTask(kTaskDoctor, doctor, nullptr), row.researched);
        if (row.researched) {
            EXPECT_EQ(doctor->GetDiseaseToHeal(), row.disease);
            EXPECT_EQ(worldpass::TaskKindOf(doctor), kTaskDoctor);
            EXPECT_EQ(doctor->GetTask()->GetObjectListener(), nullptr);
        }
        world.QueueForDeletion(doctor);
    }
}

TEST_F(ResearchTest, ARefusalWithPlantsInHandIsToldAndEmptiesThem) {
    const int kopox = world.GetNames().GetDiseaseKind("Kopox");
    const int tumrot = world.GetNames().GetDiseaseKind("Tumrot");
    GCreature* doctor = Doctor("BasicPuff", 0);
    // Plants of a cure out of reach.
    Collect(doctor, kopox);
    driver.Messages().calls.clear();
    EXPECT_FALSE(world.StartTask(kTaskDoctor, doctor, nullptr));
    EXPECT_EQ(Shown().back(), "zebra_fail_illegal_components");
    EXPECT_EQ(world.GetPlay().messageCountdown, 5);
    EXPECT_TRUE(doctor->GetPrescriptions().empty());
    // Plants of a cure already known.
    std::vector<GPrescription>& known = world.GetOpenPrescriptions()[tumrot];
    for (int plant : world.GetPrescriptionDefinitions().at(tumrot))
        known.push_back(GPrescription{plant, false});
    Collect(doctor, tumrot);
    driver.Messages().calls.clear();
    EXPECT_FALSE(world.StartTask(kTaskDoctor, doctor, nullptr));
    EXPECT_EQ(Shown().back(), "zebra_fail_already_reseacrhed");
    EXPECT_TRUE(doctor->GetPrescriptions().empty());
    // Nothing in hand: nothing told.
    driver.Messages().calls.clear();
    EXPECT_FALSE(world.StartTask(kTaskDoctor, doctor, nullptr));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
