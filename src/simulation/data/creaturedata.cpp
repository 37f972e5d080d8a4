/*
 * Reads and writes a creature definition block as XML and answers lookups on its task
 * coefficients. Each group of plain attributes is a table of names and member pointers, so Save
 * and Load walk the same names in the same order, with the single integer attributes between the
 * groups handled in matching places. Base object data goes first in both directions, then the
 * attributes, then one child node per collection. The lookups below read the coefficient and
 * consumption maps that Load fills, keyed by task kind and resource type.
 */
#include "simulation/data/creaturedata.h"

#include <cstdint>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/saturate.h"
#include "simulation/data/savedvalues.h"

namespace {

// The attributes of an evolution step's four times.
constexpr const char* kStepTimes[] = {"Time0", "Time1", "Time2", "Time3"};

// An attribute name paired with the member it fills, so one table drives both reading and writing.
struct FloatField {
    const char* name;
    float GCreatureData::*field;
};

struct IntField {
    const char* name;
    int GCreatureData::*field;
};

struct ShortField {
    const char* name;
    int16_t GCreatureData::*field;
};

// Writes each listed float in the list's order through the shared float writer.
void WriteFloats(TXmlNode* node, const GCreatureData& data,
                 std::initializer_list<FloatField> fields) {
    for (const FloatField& f : fields)
        WriteFloatAttribute(node, f.name, data.*f.field);
}

void ReadFloats(TXmlNode* node, GCreatureData& data, std::initializer_list<FloatField> fields) {
    for (const FloatField& f : fields)
        data.*f.field = ReadFloatAttribute(node, f.name);
}

// Shorts go out as ints and come back through the short reader in ReadShorts.
void WriteShorts(TXmlNode* node, const GCreatureData& data,
                 std::initializer_list<ShortField> fields) {
    for (const ShortField& f : fields)
        node->SetAttributeInt(f.name, data.*f.field);
}

void ReadShorts(TXmlNode* node, GCreatureData& data, std::initializer_list<ShortField> fields) {
    for (const ShortField& f : fields)
        data.*f.field = ReadShortAttribute(node, f.name);
}

// The attribute groups in their saved order.
constexpr std::initializer_list<FloatField> kSpeeds = {
    {"Speed", &GCreatureData::speed},
    {"AnimSpeedKoef", &GCreatureData::animSpeedKoef},
    {"RunSpeed", &GCreatureData::runSpeed},
    {"RunAnimSpeedKoef", &GCreatureData::runAnimSpeedKoef}};
constexpr std::initializer_list<FloatField> kDisease = {
    {"DiseaseProbMin", &GCreatureData::diseaseProbMin},
    {"DiseaseProbMax", &GCreatureData::diseaseProbMax},
    {"DiseaseHealthLost", &GCreatureData::diseaseHealthLost}};
constexpr std::initializer_list<FloatField> kSlowest = {
    {"MinSpeed", &GCreatureData::minSpeed}, {"MinAnimSpeedKoef", &GCreatureData::minAnimSpeedKoef}};
// Current health is saved along with the definition values, so a load restores the health the
// creature had when saved.
constexpr std::initializer_list<ShortField> kHealth = {
    {"Level", &GCreatureData::level},
    {"StartHealth", &GCreatureData::startHealth},
    {"CurrentHealth", &GCreatureData::currentHealth},
    {"LostHealthD", &GCreatureData::lostHealthD},
    {"LostHealthT", &GCreatureData::lostHealthT},
    {"LostHealthH", &GCreatureData::lostHealthH}};
constexpr std::initializer_list<FloatField> kRates = {
    {"HealthPercentsToEat", &GCreatureData::healthPercentsToEat},
    {"HungerAddCoef", &GCreatureData::hungerAddCoef},
    {"HungerHRR", &GCreatureData::hungerHRR},
    {"ThirstHRR", &GCreatureData::thirstHRR},
    {"GlobalHRR", &GCreatureData::globalHRR},
    {"HungerHAR", &GCreatureData::hungerHAR},
    {"ThirstHAR", &GCreatureData::thirstHAR}};
constexpr std::initializer_list<ShortField> kAnimators = {
    {"MaxAnimatorsHeads", &GCreatureData::maxAnimatorsHeads},
    {"MaxAnimatorsBodies", &GCreatureData::maxAnimatorsBodies},
    {"CurAnimator", &GCreatureData::curAnimator},
    {"CurHeadAnimator", &GCreatureData::curHeadAnimator},
    {"CurVoice", &GCreatureData::curVoice}};

}  // namespace

GCreatureData::~GCreatureData() = default;

void GCreatureData::Save(TXmlNode* node) const {
    // Base data comes first; Load reads in the same sequence.
    GObjectData::Save(node);
    WriteFloats(node, *this, kSpeeds);
    node->SetAttributeInt("DiseaseMinAge", diseaseMinAge);
    WriteFloats(node, *this, kDisease);
    node->SetAttributeInt("MinAge", minAge);
    WriteFloats(node, *this, kSlowest);
    node->SetAttributeInt("PatrolDistance", patrolDistance);
    WriteShorts(node, *this, kHealth);
    WriteFloats(node, *this, kRates);
    node->SetAttribute("BaseAnimatorName", baseAnimatorName);
    WriteShorts(node, *this, kAnimators);

    // The hit rectangle always gets its own child node, even when all four values are 0.
    TXmlNode* rect = node->AddChild("HitRect");
    rect->SetAttributeInt("dx", hitRect.dx);
    rect->SetAttributeInt("dy", hitRect.dy);
    rect->SetAttributeInt("w", hitRect.w);
    rect->SetAttributeInt("h", hitRect.h);

    // Each step becomes one child; its four thresholds go out under the names in kStepTimes.
    TXmlNode* steps = node->AddChild("EvolutionDatas");
    for (const GEvolutionData& step : evolutionDatas) {
        TXmlNode* child = steps->AddChild("EvolutionData");
        child->SetAttributeInt("TaskID", step.taskId);
        child->SetAttribute("NextFullName", step.nextFullName);
        child->SetAttributeInt("TimeSpent", step.timeSpent);
        child->SetAttributeInt("StartLevel", step.startLevel);
        child->SetAttributeInt("MaxLevel", step.maxLevel);
        for (int i = 0; i < 4; ++i)
            child->SetAttributeInt(kStepTimes[i], step.time[i]);
    }

    TXmlNode* zones = node->AddChild("Patrol");
    for (const GPatrolZone& zone : patrol) {
        TXmlNode* child = zones->AddChild("Zone");
        child->SetAttributeInt("x1", zone.x1);
        child->SetAttributeInt("x2", zone.x2);
        child->SetAttributeInt("y1", zone.y1);
        child->SetAttributeInt("y2", zone.y2);
        // Points are nested under their zone, so Load reads them back per zone.
        for (const GGridPoint& point : zone.points) {
            TXmlNode* p = child->AddChild("Point");
            p->SetAttributeInt("x", point.x);
            p->SetAttributeInt("y", point.y);
        }
    }

    TXmlNode* points = node->AddChild("POI");
    for (const GPointOfInterest& point : poi) {
        TXmlNode* child = points->AddChild("Point");
        child->SetAttributeInt("X", point.x);
        child->SetAttributeInt("Y", point.y);
        child->SetAttribute("Text", point.text);
        child->SetAttributeInt("StartEvent", point.startEvent);
        child->SetAttributeInt("StopEvent", point.stopEvent);
    }

    TXmlNode* coefs = node->AddChild("AICoefs");
    // Each coefficient's task kind is stored as TaskID so Load can key the map again.
    for (const auto& [kind, coef] : aiCoefs) {
        TXmlNode* child = coefs->AddChild("AICoef");
        child->SetAttributeInt("TaskID", kind);
        child->SetAttributeInt("Weight", coef.weight);
        child->SetAttributeInt("Production", coef.production);
        child->SetAttributeInt("Hunger", coef.hunger);
        child->SetAttributeInt("Thirst", coef.thirst);
        child->SetAttributeInt("Duration", coef.duration);
        child->SetAttributeInt("MinProb", coef.minProb);
        child->SetAttributeInt("ProbTop", coef.probTop);
    }

    TXmlNode* needs = node->AddChild("Consumptions");
    for (const auto& [type, need] : consumptions) {
        TXmlNode* child = needs->AddChild("Consumption");
        child->SetAttributeInt("ResourceType", type);
        child->SetAttributeInt("MaxLevel", need.maxLevel);
        child->SetAttributeInt("CurLevel", need.curLevel);
        child->SetAttributeInt("Portion", need.portion);
        child->SetAttributeInt("Duration", need.duration);
        child->SetAttributeInt("HealthLost", need.healthLost);
        child->SetAttributeInt("HealthAdd", need.healthAdd);
    }

    // Counters carry no kind attribute: a counter's position among the t children is its task
    // kind.
    TXmlNode* spent = node->AddChild("TimeSpent");
    for (int value : timeSpent)
        spent->AddChild("t")->SetAttributeInt("v", value);
}

void GCreatureData::Load(TXmlNode* node) {
    GObjectData::Load(node);
    ReadFloats(node, *this, kSpeeds);
    diseaseMinAge = ReadIntAttribute(node, "DiseaseMinAge");
    ReadFloats(node, *this, kDisease);
    minAge = ReadIntAttribute(node, "MinAge");
    ReadFloats(node, *this, kSlowest);
    patrolDistance = ReadIntAttribute(node, "PatrolDistance");
    ReadShorts(node, *this, kHealth);
    ReadFloats(node, *this, kRates);
    baseAnimatorName = node->GetAttribute("BaseAnimatorName");
    ReadShorts(node, *this, kAnimators);

    // A missing hit rectangle node leaves hitRect unchanged.
    if (const TXmlNode* rect = node->FindChild("HitRect")) {
        hitRect.dx = ReadShortAttribute(rect, "dx");
        hitRect.dy = ReadShortAttribute(rect, "dy");
        hitRect.w = ReadShortAttribute(rect, "w");
        hitRect.h = ReadShortAttribute(rect, "h");
    }
    // Collections are appended with push_back while maps are assigned by key, so loading into a
    // block that already holds data adds steps, zones and points again but overwrites coefficients
    // and consumptions.
    if (const TXmlNode* steps = node->FindChild("EvolutionDatas")) {
        // Every child is read as a step, whatever its tag.
        for (const TXmlNode* child : steps->GetChildren()) {
            GEvolutionData step;
            step.taskId = ReadIntAttribute(child, "TaskID");
            step.nextFullName = child->GetAttribute("NextFullName");
            step.timeSpent = ReadIntAttribute(child, "TimeSpent");
            step.startLevel = ReadIntAttribute(child, "StartLevel");
            step.maxLevel = ReadIntAttribute(child, "MaxLevel");
            for (int i = 0; i < 4; ++i) {
                step.time[i] = ReadIntAttribute(child, kStepTimes[i]);
            }
            evolutionDatas.push_back(step);
        }
    }
    if (const TXmlNode* zones = node->FindChild("Patrol")) {
        for (const TXmlNode* child : zones->GetChildren()) {
            GPatrolZone zone;
            zone.x1 = ReadIntAttribute(child, "x1");
            zone.x2 = ReadIntAttribute(child, "x2");
            zone.y1 = ReadIntAttribute(child, "y1");
            zone.y2 = ReadIntAttribute(child, "y2");
            for (const TXmlNode* p : child->GetChildren()) {
                // Each child of a zone becomes a point read from x and y.
                zone.points.push_back({ReadIntAttribute(p, "x"), ReadIntAttribute(p, "y")});
            }
            patrol.push_back(zone);
        }
    }
    if (const TXmlNode* points = node->FindChild("POI")) {
        for (const TXmlNode* child : points->GetChildren()) {
            GPointOfInterest point;
            point.x = ReadIntAttribute(child, "X");
            point.y = ReadIntAttribute(child, "Y");
            point.text = child->GetAttribute("Text");
            point.startEvent = ReadIntAttribute(child, "StartEvent");
            point.stopEvent = ReadIntAttribute(child, "StopEvent");
            poi.push_back(point);
        }
    }
    if (const TXmlNode* coefs = node->FindChild("AICoefs")) {
        for (const TXmlNode* child : coefs->GetChildren()) {
            GAICoef coef;
            coef.weight = ReadIntAttribute(child, "Weight");
            coef.production = ReadShortAttribute(child, "Production");
            coef.hunger = ReadShortAttribute(child, "Hunger");
            coef.thirst = ReadShortAttribute(child, "Thirst");
            coef.duration = ReadIntAttribute(child, "Duration");
            coef.minProb = ReadIntAttribute(child, "MinProb");
            coef.probTop = ReadIntAttribute(child, "ProbTop");
            // A repeated TaskID overwrites the earlier coefficient; the last one read wins.
            aiCoefs[ReadIntAttribute(child, "TaskID")] = coef;
        }
    }
    if (const TXmlNode* needs = node->FindChild("Consumptions")) {
        for (const TXmlNode* child : needs->GetChildren()) {
            GConsumption need;
            need.maxLevel = ReadShortAttribute(child, "MaxLevel");
            need.curLevel = ReadShortAttribute(child, "CurLevel");
            need.portion = ReadShortAttribute(child, "Portion");
            need.duration = ReadIntAttribute(child, "Duration");
            need.healthLost = ReadIntAttribute(child, "HealthLost");
            need.healthAdd = ReadIntAttribute(child, "HealthAdd");
            consumptions[ReadIntAttribute(child, "ResourceType")] = need;
        }
    }
    if (const TXmlNode* spent = node->FindChild("TimeSpent")) {
        // Counters past the 39th have no task kind: they are ignored.
        for (int& value : timeSpent)
            value = 0;
        int kind = 0;
        for (const TXmlNode* child : spent->GetChildren()) {
            if (kind >= kTaskKindCount) break;
            timeSpent[kind++] = ReadIntAttribute(child, "v");
        }
    }
}

// Kind 0 counts as present even with no coefficient.
bool GCreatureData::HasTaskData(int kind) const {
    return kind == 0 || aiCoefs.count(kind) != 0;
}

int GCreatureData::GetTaskDuration(int kind) const {
    const auto found = aiCoefs.find(kind);
    if (found != aiCoefs.end()) return found->second.duration;
    // Devolving with no coefficient takes its duration from the first devolve step's first
    // threshold; any other unknown kind gives 0.
    if (kind == kTaskDevolve) {
        for (const GEvolutionData& step : evolutionDatas) {
            if (step.taskId == kTaskDevolve) return step.time[0];
        }
    }
    return 0;
}

int GCreatureData::GetConsumptionDuration(int resourceType) const {
    const auto found = consumptions.find(resourceType);
    return found != consumptions.end() ? found->second.duration : 0;
}

void GCreatureData::RaiseTaskWeight(int kind, int percent) {
    const auto found = aiCoefs.find(kind);
    // A missing or non-positive weight is left alone, so a task with weight 0 is never raised.
    if (found == aiCoefs.end() || found->second.weight <= 0) return;
    int64_t sum = 0;
    for (const auto& [k, coef] : aiCoefs)
        sum += coef.weight;
    const int total = SaturateToInt(sum);
    // The raise is a percent of the summed weights, not of this weight. Example: weights 50, 30
    // and 20 sum to 100, so 10 percent raises the first to 60.
    const int64_t raise = static_cast<int64_t>(total) * percent / 100;
    found->second.weight = SaturateToInt(found->second.weight + raise);
    // If any non-zero weight is below 100 nothing more happens; otherwise every weight is divided
    // by 100. Example: 300, 0 and 200 become 3, 0 and 2.
    for (const auto& [k, coef] : aiCoefs) {
        if (coef.weight != 0 && coef.weight < 100) return;
    }
    for (auto& [k, coef] : aiCoefs)
        coef.weight /= 100;
}

int GCreatureData::GetHeaviestTask() const {
    // Only weights above 0 count, and a tie keeps the kind met first in the map's order; with no
    // positive weight the result is 0.
    int kind = 0;
    int weight = 0;
    for (const auto& [k, coef] : aiCoefs) {
        if (coef.weight > weight) {
            kind = k;
            weight = coef.weight;
        }
    }
    return kind;
}
