// GVScene: the set of visual objects one window shows, in depth order, and the view port they are
// seen through. Once a frame the host window calls Draw: the changed members are updated, then
// every member draws itself, lowest depth first, inside the renderer's 2-D bracket, moved by the
// view port's top-left. The scene also keeps the host window, with the modal window whose task
// list runs the members' timers (gvtaskhost.h).
//
// Depth order: ascending composed deltaZ, and an object inserted at a depth that others already
// have goes after them. Each entry stays keyed by the depth it was inserted with: when an object's
// depth changes, its update takes it out under the old depth and puts it back under the new one
// (Reinsert). A NaN depth sorts before every number, so no description can break the order.
//
// Membership: each member keeps its own entry in the depth order (GVSceneList, in the object), so
// joining a scene takes one block of memory, the entry's, and leaving or moving finds the entry
// at once. The scene does not own its objects. Objects join and leave through
// GVObject::AttachToScene and DetachFromScene (AddObject and RemoveObject keep both sides as they
// do); the scene's destruction detaches every member. It owns its view port, 800 × 600 at (0, 0)
// when made. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "gv/gvviewport.h"

class GVObject;
class TModalWindow;
class TWindow;

class GVScene {
    struct DepthLess {
        bool operator()(float a, float b) const;
    };
    using DepthOrder = std::multimap<float, GVObject*, DepthLess>;

public:
    // A member's entry in the depth order, kept by the member (GVSceneMembership).
    using Entry = DepthOrder::iterator;

    GVScene();
    GVScene(const GVScene&) = delete;
    GVScene& operator=(const GVScene&) = delete;
    ~GVScene();

    // Keeps the window (not owned) and, through the window hook, its modal parent as task host;
    // null clears both.
    void SetWindow(TWindow* window);
    TWindow* GetWindow() const { return mWindow; }
    TModalWindow* GetTaskHost() const { return mTaskHost; }

    // Inserts the object at its composed depth, once, and lists the scene with the entry among
    // the object's scenes (last). Called by GVObject::AttachToScene.
    void AddObject(GVObject* object);
    // Takes the object out of the depth order and the scene out of the object's scenes; the
    // number of members removed (0 or 1). Called by GVObject::DetachFromScene.
    size_t RemoveObject(GVObject* object);
    // Moves a member whose depth changed from oldDepth to its composed depth now, after every
    // entry already there.
    void Reinsert(GVObject* object, float oldDepth);

    // Whether the object is a member; the object itself is not read, so a pointer to one that
    // is gone may be asked about (it left every scene as it went). A walk of the members.
    bool HasObject(const GVObject* object) const;
    size_t GetObjectCount() const { return mDepthOrder.size(); }
    // The members, lowest depth first.
    std::vector<GVObject*> GetDepthOrder() const;

    GVViewPort& GetViewPort() { return *mViewPort; }
    const GVViewPort& GetViewPort() const { return *mViewPort; }

    // Updates every member whose blocks changed (GVObject::IsChanged), in depth order.
    void UpdateObjects();
    // Renders every member, lowest depth first, against the view port's rectangle.
    void RenderObjects(const GVViewPort& viewPort);
    // UpdateObjects, then RenderObjects inside the renderer's 2-D bracket. The bracket is closed
    // only when this call opened it: a window that already draws in 2-D keeps its own.
    void Draw();

private:
    // Each member's entry is kept by the member: an entry's key can be stale (a parent's change
    // composes a child's depth without an update), so the entry is kept rather than looked for
    // under a depth, for which a scene of thousands of sprites would be walked for every stale
    // one.
    DepthOrder mDepthOrder;
    std::unique_ptr<GVViewPort> mViewPort;
    // UpdateObjects' walk, kept to spare an allocation per frame.
    std::vector<GVObject*> mUpdateOrder;
    TModalWindow* mTaskHost = nullptr;
    TWindow* mWindow = nullptr;
};
