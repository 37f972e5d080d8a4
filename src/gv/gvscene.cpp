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
    // Detaching takes the member's entry out of the order (and its children's, recursive).
    while (!mDepthOrder.empty())
        mDepthOrder.begin()->second->DetachFromScene(this, true);
    mViewPort.reset();
}

void GVScene::SetWindow(TWindow* window) {
    mWindow = window;
    GVWindowHook* hook = GetWindowHook();
    mTaskHost = window != nullptr && hook != nullptr ? hook->GetModalParent(window) : nullptr;
}

void GVScene::AddObject(GVObject* object) {
    if (object == nullptr || object->mScenes.IndexOf(this) < object->mScenes.Size()) return;
    // A multimap inserts after the entries of an equal key.
    const Entry entry = mDepthOrder.emplace(object->GetComposed().deltaZ, object);
    object->mScenes.Append(GVSceneMembership{this, entry});
}

size_t GVScene::RemoveObject(GVObject* object) {
    if (object == nullptr) return 0;
    const size_t index = object->mScenes.IndexOf(this);
    if (index == object->mScenes.Size()) return 0;
    mDepthOrder.erase(object->mScenes.At(index).entry);
    object->mScenes.Erase(index);
    return 1;
}

void GVScene::Reinsert(GVObject* object, float /*oldDepth*/) {
    const size_t index = object->mScenes.IndexOf(this);
    if (index == object->mScenes.Size()) return;
    GVSceneMembership& membership = object->mScenes.At(index);
    // The entry's own node moves to the new depth: a creature that walks re-sorts all its parts
    // every frame, and this spares a free and an allocation for each.
    DepthOrder::node_type node = mDepthOrder.extract(membership.entry);
    node.key() = object->GetComposed().deltaZ;
    membership.entry = mDepthOrder.insert(std::move(node));
}

bool GVScene::HasObject(const GVObject* object) const {
    for (const auto& entry : mDepthOrder)
        if (entry.second == object) return true;
    return false;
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
