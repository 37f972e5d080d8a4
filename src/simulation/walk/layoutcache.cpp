/*
 * Serves location layouts by name from one cache made on first use. A layout that loaded is
 * answered from the map. A remembered miss is answered with the empty layout while its folder and
 * file identity still match. Anything else is loaded from the description folder, and a failed
 * load is remembered only when the file was missing.
 */
#include "simulation/walk/layoutcache.h"

#include <utility>

#include "gv/gvfactory.h"

GVLayoutCache& GVLayoutCache::Instance() {
    static GVLayoutCache cache;
    return cache;
}

GVLayout* GVLayoutCache::Get(const str& name) {
    GVLayoutCache& cache = Instance();
    auto found = cache.mLayouts.find(name);
    if (found != cache.mLayouts.end()) return found->second.get();
    const str& prefix = GVFactory::Instance().GetDescriptionPrefix();
    auto missed = cache.mMisses.find(name);
    if (missed != cache.mMisses.end()) {
        const Miss& miss = missed->second;
        // A miss counts only under the same description folder and while the file is still absent;
        // otherwise it is dropped and the file is read again.
        if (miss.prefix == prefix && miss.identity.StillHolds(miss.path)) return &cache.mEmpty;
        cache.mMisses.erase(missed);
    }
    const str path = prefix + name + ".layout";
    // Taken before the read: a file that changes meanwhile is read again next time.
    TFileIdentity identity = TFileIdentity::Of(path);
    auto layout = std::make_unique<GVLayout>();
    if (!layout->Load(path)) {
        if (identity.IsMissing())
            cache.mMisses.emplace(name, Miss{prefix, path, std::move(identity)});
        return &cache.mEmpty;
    }
    GVLayout* kept = layout.get();
    cache.mLayouts.emplace(name, std::move(layout));
    return kept;
}

void GVLayoutCache::Clear() {
    Instance().mLayouts.clear();
    Instance().mMisses.clear();
}
