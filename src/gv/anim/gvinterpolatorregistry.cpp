/*
 * Maps interpolator names to functions that each make a new effect of one kind. The map is built
 * on the first call of Instance with four built-in kinds. Register adds or replaces an entry by
 * name, and Find gives the creator, or null when the name is unknown.
 */
#include "gv/anim/gvinterpolatorregistry.h"

#include "gv/anim/gvinterpolator.h"

namespace {

template <class Kind>
GVEffect* MakeEffect() {
    return new Kind();
}

// Fills the registry before the program's entry, so that no order of start-up misses the
// built-in interpolators.
[[maybe_unused]] const bool kInterpolatorsRegistered = [] {
    GVInterpolatorRegistry::Instance();
    return true;
}();

}  // namespace

std::map<str, GVInterpolatorRegistry::Creator>& GVInterpolatorRegistry::Instance() {
    // A function-local static is built once, on the first call, so Register and Find called during
    // static start-up from anywhere still see the built-in entries.
    static std::map<str, Creator> creators = [] {
        std::map<str, Creator> builtIn;
        builtIn["ScaleInterpolator"] = &MakeEffect<GVScaleInterpolator>;
        builtIn["DeltaMoveInterpolator"] = &MakeEffect<GVDeltaMoveInterpolator>;
        builtIn["AlphaInterpolator"] = &MakeEffect<GVAlphaInterpolator>;
        builtIn["RotateInterpolator"] = &MakeEffect<GVRotateInterpolator>;
        return builtIn;
    }();
    return creators;
}

void GVInterpolatorRegistry::Register(const str& name, Creator creator) {
    // operator[] replaces any creator already under that name, so registering a built-in name
    // overrides it.
    Instance()[name] = creator;
}

GVInterpolatorRegistry::Creator GVInterpolatorRegistry::Find(const str& name) {
    auto found = Instance().find(name);
    // Find never adds an entry, so looking up an unknown name leaves the map unchanged.
    return found != Instance().end() ? found->second : nullptr;
}
