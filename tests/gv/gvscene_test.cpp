// The scene's members and depth order.
#include "gv/gvscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "gv/gvobject.h"

namespace {

std::unique_ptr<GVObject> AtDepth(float depth) {
    auto object = std::make_unique<GVObject>();
    object->GetComposed().deltaZ = depth;
    return object;
}

TEST(SceneTest, EqualDepthsKeepTheirJoiningOrder) {
    GVScene scene;
    auto a = AtDepth(1), b = AtDepth(0), c = AtDepth(1), d = AtDepth(1), e = AtDepth(-2);
    for (GVObject* object : {a.get(), b.get(), c.get(), d.get(), e.get()})
        object->AttachToScene(&scene, false);
    a->AttachToScene(&scene, false);  // once only
    EXPECT_EQ(scene.GetObjectCount(), 5u);
    EXPECT_EQ(scene.GetDepthOrder(),
              (std::vector<GVObject*>{e.get(), b.get(), a.get(), c.get(), d.get()}));
    EXPECT_EQ(a->GetSceneCount(), 1u);
    EXPECT_EQ(a->GetScene(0), &scene);
    EXPECT_EQ(a->GetScene(1), nullptr);
}

TEST(SceneTest, ReinsertPutsAnObjectAfterEveryObjectAtItsNewDepth) {
    GVScene scene;
    auto a = AtDepth(0), b = AtDepth(5), c = AtDepth(5), d = AtDepth(0);
    for (GVObject* object : {a.get(), b.get(), c.get(), d.get()})
        object->AttachToScene(&scene, false);
    // a's depth changes; its entry is still under the old one until the update re-sorts it.
    a->GetComposed().deltaZ = 5;
    scene.Reinsert(a.get(), 0);
    EXPECT_EQ(scene.GetDepthOrder(), (std::vector<GVObject*>{d.get(), b.get(), c.get(), a.get()}));
    // Removal finds the entry under the depth it now has.
    EXPECT_EQ(scene.RemoveObject(a.get()), 1u);
    EXPECT_EQ(scene.RemoveObject(a.get()), 0u);
    EXPECT_EQ(scene.GetDepthOrder(), (std::vector<GVObject*>{d.get(), b.get(), c.get()}));
}

// Re-sorting moves an entry within the order; a scene that the objects join in the order of their
// last move, each at its last depth, must come out the same: equal depths in moving order, a
// depth that is no number before every other.
TEST(SceneTest, ReinsertsOrderAsAFreshSceneJoinedInMovingOrder) {
    const float depths[] = {NAN, -1.0f, 0.0f, 0.5f, 3.0f};
    std::vector<std::unique_ptr<GVObject>> objects;
    GVScene scene;
    std::vector<GVObject*> joining;  // unmoved first, each moved one last
    for (int i = 0; i < 12; ++i) {
        objects.push_back(AtDepth(depths[i % 5]));
        objects.back()->AttachToScene(&scene, false);
        joining.push_back(objects.back().get());
    }
    uint32_t seed = 12345;
    for (int move = 0; move < 200; ++move) {
        seed = seed * 1103515245u + 12345u;
        GVObject* object = objects[(seed >> 8) % objects.size()].get();
        const float oldDepth = object->GetComposed().deltaZ;
        object->GetComposed().deltaZ = depths[(seed >> 20) % 5];
        scene.Reinsert(object, oldDepth);
        std::erase(joining, object);
        joining.push_back(object);

        GVScene fresh;
        for (GVObject* member : joining)
            fresh.AddObject(member);
        ASSERT_EQ(scene.GetDepthOrder(), fresh.GetDepthOrder()) << "after move " << move;
        for (GVObject* member : joining)
            fresh.RemoveObject(member);
    }
    for (auto& object : objects)
        object->DetachFromScene(&scene, false);
}

TEST(SceneTest, AnEntryIsFoundWhateverDepthItWasFiledUnder) {
    GVScene scene;
    auto a = AtDepth(1), b = AtDepth(NAN), c = AtDepth(2);
    for (GVObject* object : {a.get(), b.get(), c.get()})
        object->AttachToScene(&scene, false);
    EXPECT_EQ(scene.GetDepthOrder(), (std::vector<GVObject*>{b.get(), a.get(), c.get()}));
    // Changed without a re-sort: a re-sort told a depth the entry was never filed under still
    // moves the object's own entry, and removal still finds it.
    c->GetComposed().deltaZ = 0;
    scene.Reinsert(c.get(), 5);
    EXPECT_EQ(scene.GetDepthOrder(), (std::vector<GVObject*>{b.get(), c.get(), a.get()}));
    a->GetComposed().deltaZ = 7;
    a->DetachFromScene(&scene, false);
    b->DetachFromScene(&scene, false);
    EXPECT_EQ(scene.GetDepthOrder(), (std::vector<GVObject*>{c.get()}));
    EXPECT_EQ(a->GetSceneCount(), 0u);
}

// The first scene an object joined is kept apart from the others (no block of memory for it):
// leaving it must hand its place to the next, with every entry still the object's own.
TEST(SceneTest, LeavingTheFirstSceneKeepsTheEntriesInTheOthers) {
    GVScene first, second, third;
    auto a = AtDepth(1), b = AtDepth(2);
    for (GVScene* scene : {&first, &second, &third}) {
        b->AttachToScene(scene, false);
        a->AttachToScene(scene, false);
    }
    a->AttachToScene(&second, false);  // once only
    ASSERT_EQ(a->GetSceneCount(), 3u);

    a->DetachFromScene(&first, false);
    EXPECT_EQ(a->GetSceneCount(), 2u);
    EXPECT_EQ(a->GetScene(0), &second);
    EXPECT_EQ(a->GetScene(1), &third);
    EXPECT_FALSE(first.HasObject(a.get()));
    EXPECT_EQ(first.GetDepthOrder(), (std::vector<GVObject*>{b.get()}));

    // Its entries in the others still move and go with it.
    a->GetComposed().deltaZ = 3;
    third.Reinsert(a.get(), 1);
    EXPECT_EQ(third.GetDepthOrder(), (std::vector<GVObject*>{b.get(), a.get()}));
    EXPECT_EQ(second.GetDepthOrder(), (std::vector<GVObject*>{a.get(), b.get()}));
    a->DetachFromScene(&third, false);
    EXPECT_EQ(a->GetScene(0), &second);
    EXPECT_EQ(a->GetScene(1), nullptr);
    EXPECT_EQ(third.GetDepthOrder(), (std::vector<GVObject*>{b.get()}));

    // A scene asked about an object that is gone answers without reading it.
    const GVObject* gone = a.get();
    a.reset();
    EXPECT_FALSE(second.HasObject(gone));
    EXPECT_EQ(second.GetDepthOrder(), (std::vector<GVObject*>{b.get()}));
    EXPECT_TRUE(second.HasObject(b.get()));
    EXPECT_EQ(b->GetSceneCount(), 3u);
}

TEST(SceneTest, ObjectsAndScenesLeaveEachOtherWhicheverGoesFirst) {
    auto kept = AtDepth(0);
    {
        GVScene first, second;
        kept->AttachToScene(&first, false);
        kept->AttachToScene(&second, false);
        {
            // An object that goes leaves every scene it is in, not only the first it joined.
            auto gone = AtDepth(0);
            gone->AttachToScene(&first, false);
            gone->AttachToScene(&second, false);
        }
        EXPECT_EQ(first.GetObjectCount(), 1u);
        EXPECT_EQ(first.GetDepthOrder(), (std::vector<GVObject*>{kept.get()}));
        EXPECT_EQ(second.GetObjectCount(), 1u);
        EXPECT_EQ(second.GetDepthOrder(), (std::vector<GVObject*>{kept.get()}));
        EXPECT_EQ(kept->GetSceneCount(), 2u);
    }
    EXPECT_EQ(kept->GetSceneCount(), 0u);
    kept->DetachFromScene(nullptr, false);
    kept->AttachToScene(nullptr, false);
    EXPECT_EQ(kept->GetSceneCount(), 0u);
}

}  // namespace
