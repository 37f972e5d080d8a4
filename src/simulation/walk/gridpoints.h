// World points on the walk grid: the cell of a point and the centre of a cell, whether a
// creature may stand at a point, a walk between two points as waypoints, and the nearest open
// place for a creature put down on blocked ground. The world view manager answers the world with
// these, giving its grid and its cell size (pixels per cell, in x and in y).
//
// The cell of a point is (trunc(x / cell size), trunc(y / cell size)), truncated towards zero,
// so (-5, 10) lies in column 0. A point whose coordinates are not finite or whose cell would not
// be a 32-bit number has no cell: it is outside every grid.
//
// Main thread only, as the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "math/vec2.h"
#include "simulation/walk/walkgrid.h"

// The cell of a point; none for a point that has no cell (see above).
std::optional<GVCell> GridCellOfPoint(float x, float y, float cellSize);
// The centre of a cell, in world pixels.
TVec2 GridCellCentre(const GVCell& cell, float cellSize);

// False for a point outside the grid, else whether its cell's walk value is not 255.
bool IsWalkable(const GVWalkGrid& grid, float cellSize, float x, float y);

// The waypoints of a walk from the point from to the point target, replacing path: the centres
// of the straightened chain of cells, with progress (the part of the walk already done) dropped
// from its front. A single waypoint becomes the target itself; with more, the first becomes from
// when progress is 0 (or below) and the last becomes the target. Empty when there is no chain: a
// target in from's own cell, either point outside the grid, or the whole walk done.
// Chains the search gave on one grid, by start cell, target cell and walked part: creatures walk
// the same ways over and over (field to store, store to field), and the grid seldom changes. The
// owner clears it whenever a value of the grid changes; it clears itself when it grows large.
class GVPathCache {
public:
    void Clear();
    size_t GetCount() const { return mChains.size(); }

private:
    friend void FindPath(GVWalkGrid&, float, const TVec2&, const TVec2&, std::vector<TVec2>&, float,
                         GVPathCache*);
    // A walk's start and target cells and its walked part (clamped: never NaN nor -0, so its
    // bits compare as the number).
    struct Key {
        int32_t startColumn;
        int32_t startRow;
        int32_t endColumn;
        int32_t endRow;
        uint32_t progressBits;
        bool operator==(const Key&) const = default;
    };
    // Whether the search found a chain, where its cells lie in the cells of all chains, and the
    // slot that names it (so that Clear empties only the slots in use).
    struct Chain {
        bool found;
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t slot = 0;
    };
    // Open addressing with linear probing, at most half full: a look-up touches one slot's line
    // where a node-based map chased a bucket and its nodes across the heap (a catch-up asks some
    // hundred thousand walks). A slot holds its key and 1 + the index of its chain (0: empty).
    static constexpr int kSlotBits = 15;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;
    static constexpr size_t kMostChains = kSlots / 2;
    struct Slot {
        Key key;
        uint32_t chain;
    };
    static size_t SlotOf(const Key& key);
    // The chain of the key, or null.
    const Chain* Find(const Key& key) const;
    // Keeps the chain of a key not yet kept, with a copy of its cells when found; at
    // kMostChains chains it forgets them all first.
    const Chain& Add(const Key& key, bool found, const std::vector<GVCell>& cells);
    const GVCell* CellsOf(const Chain& chain) const { return mCells.data() + chain.first; }

    std::vector<Slot> mSlots;
    std::vector<Chain> mChains;
    // The cells of every kept chain, one chain after the other, and the search's own cells: a
    // block of memory per chain kept was an allocation per new walk that stayed after it (and
    // a world fuzz input that walked anywhere new looked to libFuzzer like a leak to search).
    std::vector<GVCell> mCells;
    std::vector<GVCell> mSearched;
};

// With a cache, a chain asked again on the same grid comes from the cache.
void FindPath(GVWalkGrid& grid, float cellSize, const TVec2& from, const TVec2& target,
              std::vector<TVec2>& path, float progress, GVPathCache* cache = nullptr);

// The centre of the nearest open cell on the way from the point's cell to the middle of the grid
// (GVWalkGrid::FindNearestFreeCell); a point without a cell is answered as it is.
TVec2 SnapToFreePoint(GVWalkGrid& grid, float cellSize, float x, float y);
