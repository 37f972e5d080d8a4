// GVKeyIndex<Key>: the key index of an engine list (gvconteiner.h), each key with the position of
// the first item entered under it, kept as one sorted array. A view is a clone of its description,
// and cloning a list enters every key again: a tree would take a block of memory per key, this
// takes one for the whole index. Look-ups are binary searches.
//
// Sharing: a clone whose items keep their positions and keys (the states, the listed children)
// takes its original's index as it is (Share): the array moves, once, into a block both hold
// read-only, and an index changed afterwards takes a copy of its own first. An index that is
// never shared keeps its array in itself, as one block.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class Key>
class GVKeyIndex {
public:
    using Entry = std::pair<Key, int32_t>;
    using Entries = std::vector<Entry>;

    GVKeyIndex() = default;
    GVKeyIndex(const GVKeyIndex&) = delete;
    GVKeyIndex& operator=(const GVKeyIndex&) = delete;

    // Enters the key at the position, unless the index has the key already.
    void Enter(const Key& key, int32_t position) {
        const Entries& entries = Read();
        auto at = LowerBound(entries, key);
        if (at != entries.end() && !(key < at->first)) return;
        const auto offset = at - entries.begin();
        Entries& own = Own();
        own.insert(own.begin() + offset, Entry(key, position));
    }
    // Enters the keys at their positions, as Enter would one after the other; the positions
    // rise. Into an empty index they are sorted at once rather than inserted one by one.
    void EnterAll(Entries entries) {
        if (Size() != 0) {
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
        mShared.reset();
        mOwn = std::move(entries);
    }
    // The position entered with the key, or -1.
    int32_t Find(const Key& key) const {
        const Entries& entries = Read();
        auto at = LowerBound(entries, key);
        return at != entries.end() && !(key < at->first) ? at->second : -1;
    }
    // The same for a probe of another type (a plain text for text keys), compared by order
    // (key, probe), negative, zero or positive as the key sorts before, with or after it: no key
    // is made of the probe.
    template <class Probe, class Order>
    int32_t FindBy(const Probe& probe, Order order) const {
        const Entries& entries = Read();
        auto at = std::lower_bound(
            entries.begin(), entries.end(), probe,
            [&order](const Entry& entry, const Probe& wanted) { return order(entry.first, wanted) < 0; });
        return at != entries.end() && order(at->first, probe) == 0 ? at->second : -1;
    }
    void Clear() {
        mShared.reset();
        mOwn.clear();
    }
    // Room for that many keys.
    void Reserve(size_t count) { Own().reserve(count); }
    size_t Size() const { return Read().size(); }
    // Makes this index the original's, sharing its array (see above).
    void Share(GVKeyIndex& original) {
        if (&original == this) return;
        if (original.mShared == nullptr) {
            if (original.mOwn.empty()) {
                Clear();
                return;
            }
            original.mShared = std::make_shared<const Entries>(std::move(original.mOwn));
            original.mOwn = Entries();
        }
        mShared = original.mShared;
        mOwn.clear();
    }
    // Whether the two read one shared array (for tests).
    bool SharesWith(const GVKeyIndex& other) const {
        return mShared != nullptr && mShared == other.mShared;
    }

private:
    const Entries& Read() const { return mShared != nullptr ? *mShared : mOwn; }
    // The array of the index's own, copied out of the shared one first.
    Entries& Own() {
        if (mShared != nullptr) {
            mOwn = *mShared;
            mShared.reset();
        }
        return mOwn;
    }
    static typename Entries::const_iterator LowerBound(const Entries& entries, const Key& key) {
        return std::lower_bound(
            entries.begin(), entries.end(), key,
            [](const Entry& entry, const Key& wanted) { return entry.first < wanted; });
    }

    Entries mOwn;
    std::shared_ptr<const Entries> mShared;
};
