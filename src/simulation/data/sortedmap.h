// SortedMap: a small map kept as one vector of entries in ascending key order (the key's own <).
// It answers the std::map questions the data blocks ask (find, count, at, [], emplace, erase,
// walks in key order, a list of entries assigned at once) over one block of memory. Every
// creature and every place holds a copy of its data block: a tree costs a block of memory per
// entry at each copy, and its nodes lie scattered over the heap, one cache miss a step. Insertion
// is linear; the maps are filled once, from the definitions. Iterators and references are those
// of a vector: an insertion or an erase moves the entries after it. Not thread-safe, like the
// blocks that hold it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

template <class Key, class Value>
class SortedMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    SortedMap() = default;
    // As a map made of the list: a key given twice keeps its first value.
    SortedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries)
            emplace(entry.first, entry.second);
    }

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    void clear() { mEntries.clear(); }

    iterator find(const Key& key) {
        const iterator at = LowerBound(key);
        return at != mEntries.end() && !(key < at->first) ? at : mEntries.end();
    }
    const_iterator find(const Key& key) const {
        const const_iterator at = LowerBound(key);
        return at != mEntries.end() && !(key < at->first) ? at : mEntries.end();
    }
    size_t count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    // The entry whose key compare finds equal to probe, where compare(key, probe) is a three-way
    // comparison in the keys' order: a key asked for by another type (a name by its plain text)
    // is found without making a Key of it.
    template <class Probe, class Compare>
    const_iterator FindBy(const Probe& probe, Compare compare) const {
        const const_iterator at =
            std::lower_bound(mEntries.begin(), mEntries.end(), probe,
                             [&](const value_type& entry, const Probe& p) {
                                 return compare(entry.first, p) < 0;
                             });
        return at != mEntries.end() && compare(at->first, probe) == 0 ? at : mEntries.end();
    }

    Value& at(const Key& key) {
        const iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedMap::at");
        return found->second;
    }
    const Value& at(const Key& key) const {
        const const_iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedMap::at");
        return found->second;
    }

    // The key's value, a default one entered first when the key is missing.
    Value& operator[](const Key& key) { return emplace(key, Value()).first->second; }

    // Enters the value unless the key is there already (which keeps its value), as a map does.
    std::pair<iterator, bool> emplace(const Key& key, const Value& value) {
        const iterator at = LowerBound(key);
        if (at != mEntries.end() && !(key < at->first)) return {at, false};
        return {mEntries.insert(at, value_type(key, value)), true};
    }

    size_t erase(const Key& key) {
        const iterator found = find(key);
        if (found == end()) return 0;
        mEntries.erase(found);
        return 1;
    }

    friend bool operator==(const SortedMap& a, const SortedMap& b) = default;

private:
    iterator LowerBound(const Key& key) {
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, const Key& k) { return entry.first < k; });
    }
    const_iterator LowerBound(const Key& key) const {
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, const Key& k) { return entry.first < k; });
    }

    std::vector<value_type> mEntries;
};
