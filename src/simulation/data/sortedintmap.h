// SortedIntMap: a small map from int keys to values, kept as one vector in ascending key order.
// It answers the std::map questions the data blocks ask (find, count, at, [], emplace, erase,
// walks in key order) over one block of memory. Every creature holds a copy of its data block,
// and the task choice walks and looks up its AI values at every choice: a tree's nodes lay
// scattered over the heap, one cache miss a step. Insertion is linear; the maps are filled once,
// from the definitions. Iterators and references are those of a vector: an insertion or an erase
// moves the entries after it. Not thread-safe, like the blocks that hold it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class Value>
class SortedIntMap {
public:
    using value_type = std::pair<int, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    void clear() { mEntries.clear(); }

    iterator find(int key) {
        const iterator at = LowerBound(key);
        return at != mEntries.end() && at->first == key ? at : mEntries.end();
    }
    const_iterator find(int key) const {
        const const_iterator at = LowerBound(key);
        return at != mEntries.end() && at->first == key ? at : mEntries.end();
    }
    size_t count(int key) const { return find(key) != end() ? 1 : 0; }

    Value& at(int key) {
        const iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedIntMap::at");
        return found->second;
    }
    const Value& at(int key) const {
        const const_iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedIntMap::at");
        return found->second;
    }

    // The key's value, a default one entered first when the key is missing.
    Value& operator[](int key) { return emplace(key, Value()).first->second; }

    // Enters the value unless the key is there already (which keeps its value), as a map does.
    std::pair<iterator, bool> emplace(int key, const Value& value) {
        const iterator at = LowerBound(key);
        if (at != mEntries.end() && at->first == key) return {at, false};
        return {mEntries.insert(at, value_type(key, value)), true};
    }

    size_t erase(int key) {
        const iterator found = find(key);
        if (found == end()) return 0;
        mEntries.erase(found);
        return 1;
    }

    friend bool operator==(const SortedIntMap& a, const SortedIntMap& b) = default;

private:
    iterator LowerBound(int key) {
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, int k) { return entry.first < k; });
    }
    const_iterator LowerBound(int key) const {
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, int k) { return entry.first < k; });
    }

    std::vector<value_type> mEntries;
};
