#include "port/window/backend.h"

#include <mutex>
#include <vector>

#include "port/startup.h"

namespace port {
namespace {

struct BackendSlot {
    std::mutex mutex;
    std::unique_ptr<WindowBackend> current;
    // Backends replaced at run time stay alive: a caller may still be inside one.
    std::vector<std::unique_ptr<WindowBackend>> retired;
};

BackendSlot& Slot() {
    static BackendSlot* slot = new BackendSlot;
    return *slot;
}

}  // namespace

WindowBackend& Backend() {
    BackendSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.current == nullptr) slot.current = MakeHeadlessBackend();
    return *slot.current;
}

void InstallWindowBackend(std::unique_ptr<WindowBackend> chosen) {
    BackendSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.current != nullptr) slot.retired.push_back(std::move(slot.current));
    slot.current = std::move(chosen);
}

void EndReplacedBackends() {
    std::vector<std::unique_ptr<WindowBackend>> ended;
    {
        BackendSlot& slot = Slot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        ended.swap(slot.retired);
    }
    // Ended outside the lock: an ending backend may ask for the current one.
    ended.clear();
}

const char* WindowBackendName() {
    return Backend().Name();
}

}  // namespace port
