#include "gv/gvchilds.h"

#include <algorithm>
#include <cstring>

#include "gv/gvfactory.h"

namespace {

// Shared by every list: each object cloned with children makes one, and a text of its own each
// time was an allocation per clone.
const str& ChildItemName() {
    static const str name("obj");
    return name;
}

}  // namespace

GVChilds::GVChilds() : GVConteiner<GVObject, str>(kChilds, ChildItemName()) {}

GVBase* GVChilds::GetOwner() {
    return mOwner;
}

GVBase* GVChilds::GetParent() {
    return mOwner;
}

bool GVChilds::Load(TXmlNode* node, GVBase* owner) {
    mOwner = owner != nullptr && owner->GetKind() == kObject ? static_cast<GVObject*>(owner)
                                                              : nullptr;
    return GVConteiner<GVObject, str>::Load(node, owner);
}

GVBase* GVChilds::CopyTo(GVBase* target) {
    if (target == nullptr || target->GetKind() != kChilds) return nullptr;
    GVChilds* into = static_cast<GVChilds*>(target);
    into->mExported.insert(into->mExported.end(), mExported.begin(), mExported.end());
    if (into == this || !into->mItems.empty())
        return GVConteiner<GVObject, str>::CopyTo(target);
    // Into an empty list: the same children at the same positions (a child is listed, never
    // cloned, and a list holds a child once), so the name index is this one's, shared.
    into->mItems = mItems;
    into->mIndex.Share(mIndex);
    return target;
}

void GVChilds::Clear() {
    mClearing = true;
    if (mOwning)
        for (GVObject* item : mItems)
            delete item;
    mItems.clear();
    mIndex.Clear();
    mExported.clear();
    mClearing = false;
}

bool GVChilds::SaveItem(TXmlNode* node, GVObject* item) {
    if (IsExported(item)) return false;
    return item->Save(node);
}

GVObject* GVChilds::CreateItem(TXmlNode* node) {
    return GVFactory::Instance().MakeDescObjectFrom(node->GetAttribute("id"), node, this);
}

GVObject* GVChilds::CloneItem(GVObject* item) {
    return item;
}

int32_t GVChilds::IndexOf(const char* name) const {
    // The names' order is str's, strcmp over the bytes.
    return mIndex.FindBy(name != nullptr ? name : "", [](const str& key, const char* wanted) {
        return std::strcmp(key.c_str(), wanted);
    });
}

void GVChilds::Remove(GVObject* item) {
    if (mClearing) return;
    auto found = std::find(mItems.begin(), mItems.end(), item);
    if (found == mItems.end()) return;
    mItems.erase(found);
    mExported.erase(std::remove(mExported.begin(), mExported.end(), item), mExported.end());
    RebuildIndex();
}

std::vector<GVObject*> GVChilds::TakeAll() {
    std::vector<GVObject*> items;
    items.swap(mItems);
    mIndex.Clear();
    return items;
}

void GVChilds::Reserve(size_t count) {
    mItems.reserve(count);
    mIndex.Reserve(count);
}

void GVChilds::RebuildIndex() {
    mIndex.Clear();
    for (size_t i = 0; i < mItems.size(); ++i)
        mIndex.Enter(GetKey(mItems[i]), static_cast<int32_t>(i));
}

bool GVChilds::IsExported(const GVObject* item) const {
    return std::find(mExported.begin(), mExported.end(), item) != mExported.end();
}
