/*
 * Emulates Windows movable-memory handles with one process-wide table that maps each handle value
 * to a zero-filled byte buffer, its requested size and a lock count. GlobalAlloc fills the table,
 * GlobalLock hands out the buffer's address and counts locks, GlobalUnlock counts them down,
 * GlobalFree erases the entry and GlobalSize reports the requested size. Every call takes the
 * table's mutex.
 */
#include "port/system/globalmem.h"

#include <exception>
#include <map>
#include <mutex>
#include <vector>

#include "port/failinjection.h"
#include "port/system/lasterror.h"

namespace {

struct Block {
    // Holds at least one byte, so a 0-byte block still has an address to return from GlobalLock.
    std::vector<char> bytes;
    // The size that was asked for, so GlobalSize of a 0-byte block answers 0 even though one byte
    // is held.
    size_t size = 0;
    int locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    std::map<uintptr_t, Block> blocks;
    // Each allocation takes this value and then moves it 8 higher, so a freed block's value is not
    // handed to a later block.
    uintptr_t next = 0x00200000;
};

BlockTable& TheBlockTable() {
    // Made with new and never deleted, so calls made while static objects are being destroyed at
    // exit still find the table.
    static BlockTable* table = new BlockTable;
    return *table;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    if (port::ShouldFail("GlobalAlloc")) return nullptr;
    // A block of 0 bytes still has an address to hand out. A size that cannot be had fails
    // with the memory error, as on Windows.
    Block block;
    try {
        // If the vector cannot be allocated, it throws; that exception is turned into a null
        // handle here.
        block.bytes.assign(bytes == 0 ? 1 : bytes, 0);
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block.size = bytes;
    BlockTable& table = TheBlockTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    uintptr_t handle = table.next;
    table.next += 8;
    table.blocks[handle] = std::move(block);
    return reinterpret_cast<HGLOBAL>(handle);
}

void* GlobalLock(HGLOBAL block) {
    if (port::ShouldFail("GlobalLock")) return nullptr;
    BlockTable& table = TheBlockTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The vector is not resized after insertion and map entries do not move, so the address
    // returned stays valid until GlobalFree.
    auto it = table.blocks.find(reinterpret_cast<uintptr_t>(block));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    return it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    BlockTable& table = TheBlockTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.blocks.find(reinterpret_cast<uintptr_t>(block));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // Follows Windows: TRUE while locks remain, FALSE with ERROR_SUCCESS on the last unlock, and
    // FALSE with ERROR_NOT_LOCKED after that. For example, after two locks the unlocks answer
    // TRUE, then FALSE/0, then FALSE/ERROR_NOT_LOCKED.
    if (--it->second.locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    BlockTable& table = TheBlockTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.blocks.erase(reinterpret_cast<uintptr_t>(block)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        // On success the answer is null; an unknown handle is returned unchanged.
        return block;
    }
    return nullptr;
}

size_t GlobalSize(HGLOBAL block) {
    BlockTable& table = TheBlockTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.blocks.find(reinterpret_cast<uintptr_t>(block));
    // Answers 0 for an unknown handle and sets no last error.
    return it == table.blocks.end() ? 0 : it->second.size;
}
