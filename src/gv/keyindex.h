// GVKeyIndex<Key>: the key index of an engine list (gvconteiner.h), each key with the position of
// the first item entered under it, kept as one sorted array. A view is a clone of its description,
// and cloning a list enters every key again: a tree would take a block of memory per key, this
// takes one for the whole index. Look-ups are binary searches.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key>
class GVKeyIndex {
public:
    using Entry = std::pair<Key, int32_t>;
    using Entries = std::vector<Entry>;

    // Enters the key at the position, unless the index has the key already.
    void Enter(const Key& key, int32_t position) {
        auto at = LowerBound(key);
        if (at != mEntries.end() && !(key < at->first)) return;
        mEntries.insert(at, Entry(key, position));
    }
    // Enters the keys at their positions, as Enter would one after the other; the positions
    // rise. Into an empty index they are sorted at once rather than inserted one by one.
    void EnterAll(Entries entries) {
        if (!mEntries.empty()) {
            for (const Entry& entry : entries)
                Enter(entry.first, entry.second);
            return;
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
        });
        // The first of each key, which came first.
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const Entry& a, const Entry& b) {
                                      return !(a.first < b.first) && !(b.first < a.first);
                                  }),
                      entries.end());
        mEntries = std::move(entries);
    }
    // The position entered with the key, or -1.
    int32_t Find(const Key& key) const {
        auto at = LowerBound(key);
        return at != mEntries.end() && !(key < at->first) ? at->second : -1;
    }
    void Clear() { mEntries.clear(); }
    size_t Size() const { return mEntries.size(); }

private:
    typename std::vector<Entry>::const_iterator LowerBound(const Key& key) const {
        return std::lower_bound(
            mEntries.begin(), mEntries.end(), key,
            [](const Entry& entry, const Key& wanted) { return entry.first < wanted; });
    }

    std::vector<Entry> mEntries;
};
