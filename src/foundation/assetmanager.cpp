#include "foundation/assetmanager.h"

#include <algorithm>
#include <climits>

#include "foundation/asset.h"

namespace {

TAssetManager* gManager = nullptr;

}  // namespace

TAssetManager* GetAssetManager() {
    return gManager;
}

void SetAssetManager(TAssetManager* manager) {
    gManager = manager;
}

std::shared_ptr<TAsset> TAssetManager::FindAsset(const str& key) {
    return Entry(key).lock();
}

void TAssetManager::AddAsset(const str& key, std::shared_ptr<TAsset> asset) {
    Entry(key) = asset;
}

std::weak_ptr<TAsset>& TAssetManager::Entry(const str& key) {
    if (Assets::value_type* found = mIndex.Find(View(key))) return found->second;
    auto entry = mAssets.emplace(key, std::weak_ptr<TAsset>()).first;
    mIndex.Insert(View(entry->first), &*entry);
    return entry->second;
}

std::weak_ptr<TAsset>& TAssetManager::Entry(std::string_view key) {
    if (Assets::value_type* found = mIndex.Find(key)) return found->second;
    // A count above INT_MAX would wrap; str cuts so long a text anyway.
    return Entry(str(key.data(), static_cast<int>(std::min<size_t>(key.size(), INT_MAX))));
}

bool TAssetManager::HasEntry(const str& key) const {
    return mIndex.Find(View(key)) != nullptr;
}

void TAssetManager::RemoveAsset(const str& key) {
    if (Assets::value_type* found = mIndex.Find(View(key))) Erase(mAssets.find(found->first));
}

TAssetManager::Assets::iterator TAssetManager::Erase(Assets::iterator entry) {
    mIndex.Erase(View(entry->first));
    return mAssets.erase(entry);
}

// Both walks find the next entry by key after each call, so an asset that adds or erases entries
// from Release, Restore or its destructor cannot derail them.
void TAssetManager::ReleaseAll() {
    for (auto it = mAssets.begin(); it != mAssets.end();) {
        std::shared_ptr<TAsset> asset = it->second.lock();
        if (asset == nullptr) {
            it = Erase(it);
            continue;
        }
        str key = it->first;
        asset->Release();
        asset.reset();
        it = mAssets.upper_bound(key);
    }
}

void TAssetManager::RestoreAll() {
    for (auto it = mAssets.begin(); it != mAssets.end();) {
        str key = it->first;
        if (std::shared_ptr<TAsset> asset = it->second.lock()) asset->Restore();
        it = mAssets.upper_bound(key);
    }
}
