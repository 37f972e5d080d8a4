/*
 * Writes and reads a location's parameter block as XML: the base class's part first, then the
 * three lists as child elements, then the scalar attributes. Save always emits all three list
 * elements, empty ones included. Load reads each list only when its element is found, and appends
 * its records to what the containers already hold, so a block loaded twice holds both sets.
 * Integers go through savedvalues.h, so out-of-range text clamps instead of failing, and the two
 * animator levels travel as saved floats.
 */
#include "simulation/data/locationdata.h"

#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"

GLocationData::~GLocationData() = default;

void GLocationData::Save(TXmlNode* node) const {
    GObjectData::Save(node);
    TXmlNode* list = node->AddChild("Resources");
    for (const GResourceRecord& record : resources) {
        TXmlNode* child = list->AddChild("Resource");
        child->SetAttributeInt("Type", record.type);
        child->SetAttributeInt("RequiredType", record.requiredType);
        child->SetAttributeInt("AfterBuildQuantity", record.afterBuildQuantity);
        child->SetAttributeInt("MaxQuantity", record.maxQuantity);
        child->SetAttributeInt("Quantity", record.quantity);
        child->SetAttributeInt("Addition", record.addition);
        child->SetAttributeInt("RequiredItem", record.requiredItem);
        // The 16-bit fields are written widened to int and come back through ReadShortAttribute
        // unchanged, since every int16_t value lies inside the clamped range.
        child->SetAttributeInt("RequiredItemSave", record.requiredItemSave);
        child->SetAttributeInt("ProductionItem", record.productionItem);
        child->SetAttributeInt("Action", record.action);
        child->SetAttributeInt("RequiredEvent", record.requiredEvent);
        child->SetAttributeInt("RequiredLevel", record.requiredLevel);
        child->SetAttribute("RequiredName", record.requiredName);
    }
    list = node->AddChild("Components");
    for (const GComponentRecord& component : components) {
        TXmlNode* child = list->AddChild("Component");
        child->SetAttributeInt("Type", component.type);
        child->SetAttributeInt("ResearchQuantity", component.researchQuantity);
        child->SetAttributeInt("ItemRequiredToResearch", component.itemRequiredToResearch);
        child->SetAttribute("NameRequiredToResearch", component.nameRequiredToResearch);
    }
    list = node->AddChild("CanUseInfos");
    // canUse walks in ascending name order, so the CanUseInfo children come out sorted by name
    // whatever order they were entered in.
    for (const auto& [who, level] : canUse) {
        TXmlNode* child = list->AddChild("CanUseInfo");
        child->SetAttribute("str", who);
        child->SetAttributeInt("val", level);
    }
    node->SetAttribute("AfterBuildTransform", afterBuildTransform);
    // A level of 0.53 is written as 53 and reads back as 0.53, because the writer rounds products
    // that lie within float noise of an integer.
    WriteFloatAttribute(node, "AnimatorStartLevel", animatorStartLevel);
    WriteFloatAttribute(node, "AnimatorEndLevel", animatorEndLevel);
    node->SetAttributeInt("LocationBonusID", locationBonusID);
    node->SetAttributeInt("LocationBonusPercents", locationBonusPercents);
}

void GLocationData::Load(TXmlNode* node) {
    GObjectData::Load(node);
    if (const TXmlNode* list = node->FindChild("Resources")) {
        // Reserving the current size plus the child count keeps the appends below to at most one
        // reallocation; records already present stay ahead of the loaded ones.
        resources.reserve(resources.size() + list->GetChildren().size());
        for (const TXmlNode* child : list->GetChildren()) {
            GResourceRecord record;
            record.type = ReadIntAttribute(child, "Type");
            record.requiredType = ReadIntAttribute(child, "RequiredType");
            record.afterBuildQuantity = ReadIntAttribute(child, "AfterBuildQuantity");
            record.maxQuantity = ReadIntAttribute(child, "MaxQuantity");
            record.quantity = ReadIntAttribute(child, "Quantity");
            record.addition = ReadIntAttribute(child, "Addition");
            record.requiredItem = ReadIntAttribute(child, "RequiredItem");
            record.requiredItemSave = ReadShortAttribute(child, "RequiredItemSave");
            record.productionItem = ReadIntAttribute(child, "ProductionItem");
            record.action = ReadIntAttribute(child, "Action");
            record.requiredEvent = ReadIntAttribute(child, "RequiredEvent");
            record.requiredLevel = ReadShortAttribute(child, "RequiredLevel");
            record.requiredName = child->GetAttribute("RequiredName");
            resources.push_back(record);
        }
    }
    if (const TXmlNode* list = node->FindChild("Components")) {
        components.reserve(components.size() + list->GetChildren().size());
        for (const TXmlNode* child : list->GetChildren()) {
            GComponentRecord component;
            component.type = ReadIntAttribute(child, "Type");
            // ResearchQuantity is read into a 16-bit field, so text beyond its range keeps only
            // the low 16 bits of the clamped integer.
            component.researchQuantity = ReadShortAttribute(child, "ResearchQuantity");
            component.itemRequiredToResearch = ReadIntAttribute(child, "ItemRequiredToResearch");
            component.nameRequiredToResearch = child->GetAttribute("NameRequiredToResearch");
            components.push_back(component);
        }
    }
    if (const TXmlNode* list = node->FindChild("CanUseInfos")) {
        for (const TXmlNode* child : list->GetChildren()) {
            // A name listed twice keeps the later level, because operator[] assigns over an entry
            // it already holds; a new name is inserted at its sorted place.
            canUse[child->GetAttribute("str")] = ReadShortAttribute(child, "val");
        }
    }
    // These attributes are read whether or not they are present: a missing AnimatorEndLevel loads
    // as 0.0, not the member default of 1.0.
    afterBuildTransform = node->GetAttribute("AfterBuildTransform");
    animatorStartLevel = ReadFloatAttribute(node, "AnimatorStartLevel");
    animatorEndLevel = ReadFloatAttribute(node, "AnimatorEndLevel");
    locationBonusID = ReadIntAttribute(node, "LocationBonusID");
    locationBonusPercents = ReadIntAttribute(node, "LocationBonusPercents");
}
