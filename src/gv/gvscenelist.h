// GVSceneList: the scenes a visual object belongs to, in the order it joined them, each with the
// object's entry in that scene's depth order (gvscene.h). Nearly every object is in one scene
// only: the first membership is kept in the list itself, so an object joining its scene takes no
// block of memory for it; further ones go to a vector.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "gv/gvscene.h"

struct GVSceneMembership {
    GVScene* scene = nullptr;
    GVScene::Entry entry;
};

class GVSceneList {
public:
    size_t Size() const { return mFirst.scene == nullptr ? 0 : 1 + mMore.size(); }
    bool Empty() const { return mFirst.scene == nullptr; }
    // i below the size.
    GVSceneMembership& At(size_t i) { return i == 0 ? mFirst : mMore[i - 1]; }
    const GVSceneMembership& At(size_t i) const { return i == 0 ? mFirst : mMore[i - 1]; }
    // The position of the scene's membership, or the size when the object is not a member.
    size_t IndexOf(const GVScene* scene) const {
        if (mFirst.scene == scene && scene != nullptr) return 0;
        for (size_t i = 0; i < mMore.size(); ++i)
            if (mMore[i].scene == scene) return i + 1;
        return Size();
    }
    // Appends; scene must not be null.
    void Append(const GVSceneMembership& membership) {
        if (mFirst.scene == nullptr)
            mFirst = membership;
        else
            mMore.push_back(membership);
    }
    // Removes the membership at i (below the size); the others keep their order.
    void Erase(size_t i) {
        if (i == 0) {
            if (mMore.empty()) {
                mFirst = GVSceneMembership();
                return;
            }
            mFirst = mMore.front();
            mMore.erase(mMore.begin());
            return;
        }
        mMore.erase(mMore.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }

private:
    GVSceneMembership mFirst;
    std::vector<GVSceneMembership> mMore;
};
