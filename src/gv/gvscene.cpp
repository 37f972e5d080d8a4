#include "gv/gvscene.h"

#include <cmath>
#include <utility>

#include "gv/gvobject.h"
#include "gv/anim/gvtaskhost.h"
#include "platform/draw/renderer.h"

bool GVScene::DepthLess::operator()(float a, float b) const {
    if (std::isnan(a)) return !std::isnan(b);
    if (std::isnan(b)) return false;
    return a < b;
}

GVScene::GVScene() : mViewPort(std::make_unique<GVViewPort>(800.0f, 600.0f, 0.0f, 0.0f)) {}

GVScene::~GVScene() {
    // Detaching removes the member from the set: walk a copy.
    std::vector<GVObject*> members;
    members.reserve(mMembers.size());
    for (const auto& member : mMembers)
        members.push_back(member.first);
    for (GVObject* object : members)
        object->DetachFromScene(this, true);
    mDepthOrder.clear();
    mViewPort.reset();
    mMembers.clear();
}

void GVScene::SetWindow(TWindow* window) {
    mWindow = window;
    GVWindowHook* hook = GetWindowHook();
    mTaskHost = window != nullptr && hook != nullptr ? hook->GetModalParent(window) : nullptr;
}

void GVScene::AddObject(GVObject* object) {
    if (object == nullptr) return;
    auto [member, added] = mMembers.emplace(object, mDepthOrder.end());
    if (!added) return;
    // A multimap inserts after the entries of an equal key.
    member->second = mDepthOrder.emplace(object->GetComposed().deltaZ, object);
}

size_t GVScene::RemoveObject(GVObject* object) {
    const auto member = mMembers.find(object);
    if (member == mMembers.end()) return 0;
    mDepthOrder.erase(member->second);
    mMembers.erase(member);
    return 1;
}

void GVScene::Reinsert(GVObject* object, float /*oldDepth*/) {
    const auto member = mMembers.find(object);
    if (member == mMembers.end()) return;
    // The entry's own node moves to the new depth: a creature that walks re-sorts all its parts
    // every frame, and this spares a free and an allocation for each.
    DepthOrder::node_type node = mDepthOrder.extract(member->second);
    node.key() = object->GetComposed().deltaZ;
    member->second = mDepthOrder.insert(std::move(node));
}

std::vector<GVObject*> GVScene::GetDepthOrder() const {
    std::vector<GVObject*> order;
    order.reserve(mDepthOrder.size());
    for (const auto& entry : mDepthOrder)
        order.push_back(entry.second);
    return order;
}

void GVScene::UpdateObjects() {
    // In depth order, from a copy (an update re-sorts the order, but never adds or removes a
    // member): objects that joined at one depth and move to another together, as a freshly made
    // batch does on its first update, keep their joining order there.
    mUpdateOrder.clear();
    for (const auto& entry : mDepthOrder)
        mUpdateOrder.push_back(entry.second);
    for (GVObject* object : mUpdateOrder)
        if (object->IsChanged()) object->Update();
}

void GVScene::RenderObjects(const GVViewPort& viewPort) {
    const GVRect& view = viewPort.GetRect();
    for (const auto& entry : mDepthOrder)
        entry.second->Render(view);
}

void GVScene::Draw() {
    UpdateObjects();
    TRenderer* renderer = TRenderer::GetInstance();
    const bool entered = renderer->Begin2d();
    RenderObjects(*mViewPort);
    if (entered) renderer->End2d();
}
