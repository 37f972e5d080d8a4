/*
 * Keeps the process's kernel objects in one table and lets them be added, looked up and removed by
 * HANDLE value; each function only forwards to that table.
 */
#include "port/system/handles.h"

#include "port/handletable.h"

namespace port {
namespace {

HandleTable<HANDLE, KernelObject>& KernelHandles() {
    // Outlives threads still closing handles at exit.
    static auto* table = new HandleTable<HANDLE, KernelObject>(0x100, 4);
    return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    return KernelHandles().Add(std::move(object));
}

// The answer is a shared_ptr copy, so the object stays alive while the caller holds it, even after
// RemoveHandle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    return KernelHandles().Lookup(handle);
}

bool RemoveHandle(HANDLE handle) {
    return KernelHandles().Remove(handle);
}

}  // namespace port
