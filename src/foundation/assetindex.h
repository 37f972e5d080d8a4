// TAssetIndex: the asset manager's hashed index of its entries by key text (assetmanager.h). A
// load asks for thousands of assets, most of them registered already, so a lookup is kept to a
// few memory reads: open addressing with linear probing in one array of slots, never more than
// half full, each slot holding the key's hash, where its text lies and the entry. The texts are
// the entries' own keys, which the index borrows: an entry leaves the index before its key goes.
//
// Main thread only, as the manager.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

template <class Entry>
class TAssetIndex {
public:
    // The entry of the key, or null.
    Entry* Find(std::string_view key) const {
        if (mSlots.empty()) return nullptr;
        const size_t hash = Hash(key);
        for (size_t at = hash & Mask(); mSlots[at].entry != nullptr; at = (at + 1) & Mask()) {
            const Slot& slot = mSlots[at];
            if (slot.hash == hash && slot.Key() == key) return slot.entry;
        }
        return nullptr;
    }

    // Adds a key that the index does not hold; key's bytes must live as long as its slot.
    void Insert(std::string_view key, Entry* entry) {
        if ((mCount + 1) * 2 > mSlots.size()) Grow();
        const size_t hash = Hash(key);
        size_t at = hash & Mask();
        while (mSlots[at].entry != nullptr)
            at = (at + 1) & Mask();
        mSlots[at] = Slot{hash, key.data(), key.size(), entry};
        ++mCount;
    }

    // Takes the key out; an absent key is ignored.
    void Erase(std::string_view key) {
        if (mSlots.empty()) return;
        const size_t hash = Hash(key);
        size_t at = hash & Mask();
        for (; mSlots[at].entry != nullptr; at = (at + 1) & Mask()) {
            if (mSlots[at].hash == hash && mSlots[at].Key() == key) break;
        }
        if (mSlots[at].entry == nullptr) return;
        // The slots after it that probed past it move back, so that no search stops short.
        size_t gap = at;
        for (size_t next = (gap + 1) & Mask(); mSlots[next].entry != nullptr;
             next = (next + 1) & Mask()) {
            const size_t home = mSlots[next].hash & Mask();
            // Whether home lies cyclically in (gap, next]: then the slot stays.
            const bool stays =
                gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
            if (stays) continue;
            mSlots[gap] = mSlots[next];
            gap = next;
        }
        mSlots[gap] = Slot{};
        --mCount;
    }

    size_t Size() const { return mCount; }

private:
    struct Slot {
        size_t hash = 0;
        const char* text = nullptr;
        size_t length = 0;
        Entry* entry = nullptr;  // null: a free slot

        std::string_view Key() const { return {text, length}; }
    };

    static size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }
    size_t Mask() const { return mSlots.size() - 1; }

    void Grow() {
        std::vector<Slot> old(mSlots.empty() ? 16 : mSlots.size() * 2);
        old.swap(mSlots);
        for (const Slot& slot : old) {
            if (slot.entry == nullptr) continue;
            size_t at = slot.hash & Mask();
            while (mSlots[at].entry != nullptr)
                at = (at + 1) & Mask();
            mSlots[at] = slot;
        }
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};
