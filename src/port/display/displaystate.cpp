/*
 * Keeps the display layer's process-wide state: a registry of live surfaces keyed by id, the
 * desktop's pixel store with the mode it was made for, the player window, a weak link to the
 * full-screen flip chain, and counters for object ids, noise seeds and the store epoch. The
 * registry and the desktop each have their own mutex. No function here holds one of them while
 * taking the other. StoresChanged advances the epoch whenever the desktop store is remade, a
 * full-screen chain is set, or the state is reset. IsShown treats a store as on screen when it is
 * the desktop's store or is visible in the live full-screen chain.
 */
#include "port/display/displaystate.h"

#include <atomic>
#include <map>
#include <mutex>

#include "port/display/backend.h"
#include "port/display/flipchain.h"
#include "port/display/surface.h"
#include "port/display/surfaceshape.h"
#include "port/window/desktop.h"

namespace port::display {
namespace {

struct DisplayRegistry {
    std::mutex mutex;
    std::map<uint32_t, Surface*> surfaces;  // by id, which is creation order
};

DisplayRegistry& TheDisplayRegistry() {
    // The registry is never deleted, so it stays usable while static objects are destroyed at
    // exit.
    static auto* registry = new DisplayRegistry;
    return *registry;
}

struct Desktop {
    std::mutex mutex;
    std::shared_ptr<PixelStore> store;
    DesktopMode mode{};
    HWND playerWindow = nullptr;
    std::weak_ptr<FlipChain> fullScreen;
};

Desktop& TheDesktop() {
    static auto* desktop = new Desktop;
    return *desktop;
}

// Ids start at 1, so no object gets 0. LoseSurfaces reads an owner of 0 as every surface.
std::atomic<uint32_t> gNextId{1};
std::atomic<uint64_t> gNextSeed{1};
std::atomic<uint64_t> gStoreEpoch{0};

}  // namespace

uint32_t NextObjectId() {
    // The post-increment returns the value held before the increment, so the first id handed out
    // is 1.
    return gNextId++;
}

uint64_t NextNoiseSeed() {
    return gNextSeed++;
}

void RegisterSurface(Surface* surface) {
    DisplayRegistry& registry = TheDisplayRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Entries are keyed by id. Registering again under an id that is already present replaces that
    // entry.
    registry.surfaces[surface->Id()] = surface;
}

void UnregisterSurface(Surface* surface) {
    DisplayRegistry& registry = TheDisplayRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.surfaces.erase(surface->Id());
}

bool IsLiveSurface(uint32_t id) {
    DisplayRegistry& registry = TheDisplayRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.surfaces.count(id) != 0;
}

// visit runs while the registry mutex is held. It must not call any registry function here, or the
// thread blocks on its own mutex. Surfaces are visited in ascending id order.
void ForEachSurface(const std::function<void(Surface&)>& visit) {
    DisplayRegistry& registry = TheDisplayRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& entry : registry.surfaces)
        visit(*entry.second);
}

std::shared_ptr<PixelStore> DesktopStore() {
    DesktopMode mode = CurrentDesktopMode();
    raster::TPixelFormat format = DesktopFormat(mode.bitsPerPixel);
    // A palettised desktop has no store.
    if (format == raster::TPixelFormat::Unknown) return nullptr;
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    // The store is remade only when the size or depth differs, so a change of refresh rate alone
    // keeps the old store and its pixels. If MakeStore returns null, the next call tries again.
    if (desktop.store == nullptr || desktop.mode.width != mode.width ||
        desktop.mode.height != mode.height || desktop.mode.bitsPerPixel != mode.bitsPerPixel) {
        desktop.store = MakeStore(mode.width, mode.height, format);
        desktop.mode = mode;
        StoresChanged();
    }
    return desktop.store;
}

void SetPlayerWindow(HWND window) {
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    desktop.playerWindow = window;
}

HWND PlayerWindow() {
    // The clip window of the newest primary that has one.
    HWND clipped = nullptr;
    // Visits run in ascending id order, so the last window assigned belongs to the newest primary
    // that has a clip window.
    ForEachSurface([&](Surface& surface) {
        if (!surface.IsPrimary()) return;
        if (HWND window = surface.ClipWindow()) clipped = window;
    });
    if (clipped != nullptr) return clipped;
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    return desktop.playerWindow;
}

void SetFullScreenChain(const std::shared_ptr<FlipChain>& chain) {
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    // The link is weak, so the desktop never keeps a chain alive.
    desktop.fullScreen = chain;
    StoresChanged();
}

std::shared_ptr<FlipChain> FullScreenChain() {
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    std::shared_ptr<FlipChain> chain = desktop.fullScreen.lock();
    // A chain that is still referenced elsewhere but already freed also counts as none.
    return chain != nullptr && !chain->Freed() ? chain : nullptr;
}

bool IsShown(const PixelStore& store) {
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> lock(desktop.mutex);
        if (desktop.store.get() == &store) return true;
    }
    // The desktop lock was released at the end of the block above, because FullScreenChain takes
    // the same non-recursive mutex.
    std::shared_ptr<FlipChain> chain = FullScreenChain();
    return chain != nullptr && chain->IsVisible(&store);
}

void ShownStoreWritten() {
    Backend().ScreenChanged();
}

void ScreenWritten(const PixelStore& store) {
    if (IsShown(store)) ShownStoreWritten();
}

uint64_t StoreEpoch() {
    return gStoreEpoch.load(std::memory_order_acquire);
}

void StoresChanged() {
    gStoreEpoch.fetch_add(1, std::memory_order_acq_rel);
}

void LoseSurfaces(uint32_t owner) {
    ForEachSurface([&](Surface& surface) {
        // An owner of 0 marks every registered surface lost.
        if (owner == 0 || surface.OwnerId() == owner) surface.MarkLost();
    });
}

// The surface registry and the id counter are left as they are. Noise seeds restart at 1, their
// value at start.
void ResetDisplayState() {
    Desktop& desktop = TheDesktop();
    {
        std::lock_guard<std::mutex> lock(desktop.mutex);
        desktop.store.reset();
        desktop.playerWindow = nullptr;
        desktop.fullScreen.reset();
    }
    StoresChanged();
    gNextSeed = 1;
}

}  // namespace port::display
