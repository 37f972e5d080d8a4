// The process's heap policy (port/startup.h: UseProgramHeap).
#include <malloc.h>

#include "port/startup.h"

namespace port {

void UseProgramHeap() {
    // Fixed values: setting either turns off the C library's sliding threshold, which starts at
    // 128 KiB and rises only as blocks above it are freed, trimming the heap's top each time.
    // Blocks above the threshold are still mapped on their own, so that a program near an
    // address-space limit fails on the block that does not fit, as before.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

}  // namespace port
