// Residency of managed textures: one list in order of use, least recent first.
#include "port/device/managed.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace port::device {
namespace {

// One list holds the managed textures of all adapters. Each texture's mPlace iterator points at
// its own node, so moving or removing it needs no search, and std::list keeps that iterator valid
// while other nodes change.
struct Residency {
    std::mutex mutex;
    std::list<ManagedTexture*> resident;  // least recently used first
};

Residency& TheResidency() {
    static Residency state;
    return state;
}

}  // namespace

ManagedTexture::ManagedTexture(std::shared_ptr<display::VideoBudget> budget, uint64_t bytes,
                               uint32_t surfaceId)
    : mBudget(std::move(budget)), mBytes(bytes), mSurfaceId(surfaceId) {}

// A resident texture unlinks itself and returns its bytes to its budget. This takes the residency
// mutex, so it must not run while that mutex is held.
ManagedTexture::~ManagedTexture() {
    Residency& state = TheResidency();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!mResident) return;
    state.resident.erase(mPlace);
    mBudget->Give(mBytes);
}

// A resident texture only moves to the end, as most recently used. Otherwise the least recently
// used textures on the same budget are evicted one at a time until Take succeeds.
[[gnu::hot]] HRESULT MakeResident(ManagedTexture& texture) {
    Residency& state = TheResidency();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (texture.mResident) {
        state.resident.splice(state.resident.end(), state.resident, texture.mPlace);
        return DD_OK;
    }
    display::VideoBudget& budget = *texture.mBudget;
    auto next = state.resident.begin();
    while (!budget.Take(texture.mBytes)) {
        // erase returns the element after the removed one, so each search resumes there and the
        // list is walked once.
        next = std::find_if(next, state.resident.end(), [&](const ManagedTexture* other) {
            return other->mBudget.get() == &budget;
        });
        if (next == state.resident.end()) return DDERR_OUTOFVIDEOMEMORY;
        ManagedTexture* victim = *next;
        next = state.resident.erase(next);
        victim->mResident = false;
        budget.Give(victim->mBytes);
    }
    texture.mResident = true;
    texture.mPlace = state.resident.insert(state.resident.end(), &texture);
    return DD_OK;
}

// A null budget evicts every resident texture; otherwise only those charged to that budget are
// evicted.
void EvictManaged(const display::VideoBudget* budget) {
    Residency& state = TheResidency();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.resident.begin(); it != state.resident.end();) {
        ManagedTexture* texture = *it;
        if (budget != nullptr && texture->mBudget.get() != budget) {
            ++it;
            continue;
        }
        texture->mResident = false;
        texture->mBudget->Give(texture->mBytes);
        it = state.resident.erase(it);
    }
}

// The ids come least recently used first.
std::vector<uint32_t> ResidentManaged() {
    Residency& state = TheResidency();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<uint32_t> ids;
    for (const ManagedTexture* texture : state.resident)
        ids.push_back(texture->SurfaceId());
    return ids;
}

}  // namespace port::device
