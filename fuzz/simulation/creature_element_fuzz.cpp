// A creature's saved element and its task callbacks: the input's first element is loaded as a
// creature into a small world of objects (two places, a creature and a monster under ids 1 to 4),
// saved, loaded into a fresh creature and saved again; the two texts must be equal whenever
// every number of the first lies within ±10^6. Then a task of each kind with each object (none,
// a place, a creature, a monster) is completed, failed and cancelled against a world that
// answers from the input's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "byteworld.h"
#include "foundation/random.h"
#include "foundation/xml/xmlnode.h"
#include "roundtrip.h"
#include "simulation/creature.h"
#include "simulation/data/creaturedata.h"
#include "simulation/data/locationdata.h"
#include "simulation/data/monsterdata.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/schedule/schedule.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/schedule/taskdata.h"
#include "simulation/taskkind.h"

namespace {

using fuzzworld::Bytes;
using fuzzworld::ByteWorld;

// Place picks one of these nine names with a byte modulo 9, so every byte gives a valid index; for
// example byte 13 gives 13 % 9 = 4, "Ark Materials 1".
const char* const kPlaceNames[] = {"Hospital",         "Well 2",          "Ark Part 1",
                                   "Ark Part Place 1", "Ark Materials 1", "Bonus Hidden Konuts",
                                   "Treasure",         "Channel",         "Food bin"};

// Builds a location block from the bytes in a fixed order. Each item, type and action is bounded
// by a modulus, while quantities and research take full 32-bit values so that extremes reach the
// code.
std::unique_ptr<GLocation> Place(Bytes& bytes) {
    auto block = std::make_unique<GLocationData>();
    block->fullName = kPlaceNames[bytes.Next() % 9];
    block->canUse[str("Puff")] = static_cast<int16_t>(bytes.Next() % 3);
    block->animatorStartLevel = bytes.NextFloat();
    // A byte modulo 4 gives zero to three resource records; the component loop below gives zero to
    // two.
    for (int i = bytes.Next() % 4; i > 0; --i) {
        GResourceRecord record;
        record.type = bytes.Next() % 6;
        record.action = bytes.Next() % 40;
        record.quantity = bytes.NextInt();
        record.maxQuantity = bytes.NextInt();
        record.requiredItem = bytes.Next() % 12;
        record.requiredItemSave = static_cast<int16_t>(bytes.Next() & 1);
        record.productionItem = bytes.Next() % 12;
        block->resources.push_back(record);
    }
    for (int i = bytes.Next() % 3; i > 0; --i) {
        GComponentRecord component;
        component.type = bytes.Next() % 4;
        component.researchQuantity = static_cast<int16_t>(bytes.NextInt());
        block->components.push_back(component);
    }
    auto place = std::make_unique<GLocation>();
    place->SetData(std::move(block));
    return place;
}

// The world's four objects, entered into (and claimed back from) a load registry.
struct Objects {
    // Entry i is saved and loaded under id i + 1: the two places first, then the creature, then
    // the monster.
    std::unique_ptr<GObject> list[4];

    // Moves each object into the registry, which leaves the list empty until Claim takes them
    // back.
    void Enter(LoadIdRegistry& ids, const TXmlNode* element) {
        for (int i = 0; i < 4; ++i)
            ids.AddObject(i + 1, std::move(list[i]), element);
    }
    // Must follow the creature's Load. Otherwise the list keeps no objects for the second load,
    // for the targets or for the SetTask calls.
    void Claim(LoadIdRegistry& ids) {
        for (int i = 0; i < 4; ++i)
            list[i] = ids.ClaimObject(i + 1);
    }
};

// Every object is handed to the registry in the same list order on each call. The two saves are
// therefore compared under the same calls.
std::string Save(const GCreature& creature, const Objects& objects) {
    SaveIdRegistry ids;
    for (const auto& object : objects.list)
        ids.GetId(object.get());
    TXmlNode element("Creature");
    creature.Save(&element, ids);
    return element.ToString().c_str();
}

// Registers the objects under the loaded element before the creature reads it, so references in
// the element can be resolved. It then claims the objects back.
void Load(GCreature& creature, TXmlNode* element, Objects& objects) {
    LoadIdRegistry ids;
    objects.Enter(ids, element);
    creature.Load(element, ids);
    objects.Claim(ids);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode root;
    root.ParseString(reinterpret_cast<const char*>(data), size);
    // Input with no element, including empty input, ends here.
    if (root.GetChildren().empty()) return 0;
    TXmlNode* element = root.GetChildren().front();

    // The same bytes that held the XML also drive the world's answers and the objects' fields.
    // They are read from the start and wrap around.
    Bytes bytes(data, size);
    ByteWorld world(bytes);
    TRandom random;
    // The generator's seed comes from the input's first four bytes.
    random.Seed(static_cast<uint32_t>(bytes.NextInt()));
    GSchedule schedule;
    Objects objects;
    objects.list[0] = Place(bytes);
    objects.list[1] = Place(bytes);
    auto partner = std::make_unique<GCreature>();
    partner->SetData(std::make_unique<GCreatureData>());
    objects.list[2] = std::move(partner);
    auto monster = std::make_unique<GMonster>();
    auto monsterBlock = std::make_unique<GMonsterData>();
    monsterBlock->aiCoefs[kTaskDefend].production = static_cast<int16_t>(bytes.NextInt());
    monster->SetData(std::move(monsterBlock));
    objects.list[3] = std::move(monster);

    GCreature creature;
    Load(creature, element, objects);
    const std::string first = Save(creature, objects);
    TXmlNode saved;
    saved.ParseString(first.c_str());
    GCreature again;
    Load(again, saved.GetChildren().front(), objects);
    // Only inputs whose numbers stay within ±10^6 must round-trip exactly. Larger values may be
    // narrowed by the first load.
    if (fuzzcheck::NumbersAreSmall(first) && Save(again, objects) != first) std::abort();

    // Every object's partner is the second place.
    world.paired = objects.list[1].get();
    creature.SetWorld(&world);
    creature.SetRandom(&random);
    GObject* targets[] = {nullptr, objects.list[0].get(), objects.list[2].get(),
                          objects.list[3].get()};
    // The kind runs one past the last task kind, so a value outside the known kinds is also fed to
    // the callbacks.
    for (int kind = 0; kind < kTaskKindCount + 1; ++kind) {
        for (GObject* object : targets) {
            // Step 0 completes the task, step 1 fails it and step 2 cancels it. A progress report
            // at half follows each of them.
            for (int step = 0; step < 3; ++step) {
                auto taskData = std::make_unique<GTaskData>();
                taskData->subject = &creature;
                taskData->object = object;
                auto task = std::make_unique<GScheduleTask>();
                task->Init(std::move(taskData), &creature, object, 10, 10, kind, 0);
                GScheduleTask* added = schedule.AddTask(std::move(task));
                creature.SetTask(added);
                if (step == 0) creature.OnTaskCompleted(added->GetTaskData());
                if (step == 1) creature.OnTaskFailed(added->GetTaskData());
                if (step == 2) creature.OnTaskCancelled(added->GetTaskData());
                creature.OnTaskProgress(added->GetTaskData(), 0.5f);
                // Tasks are cleared from the creature and all four objects, so the next task
                // starts with nothing assigned.
                creature.SetTask(nullptr);
                for (const auto& other : objects.list)
                    other->SetTask(nullptr);
            }
        }
        // Cycles the reaction target through none, a place, the creature and the monster as the
        // kind rises.
        creature.ReactToTarget(targets[kind % 4]);
    }
    return 0;
}
