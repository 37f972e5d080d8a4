/*
 * Turns world points into walk-grid cells and back, and answers walks between points as lists of
 * waypoints. Every entry point first maps its points to cells through GridCellOfPoint, so a point
 * without a cell is turned away before the grid is touched. FindPath takes its cells either from
 * GVWalkGrid::FindCellPath or from a GVPathCache, an open-addressed table of chains keyed by
 * start, target and walked part, whose cells all lie in one shared array.
 */
#include "simulation/walk/gridpoints.h"

#include <cstdint>
#include <cstring>

namespace {

// trunc(value) as a cell number; none when it is not finite or leaves the 32-bit range.
std::optional<int32_t> CellNumber(float value) {
    // 2^31 is exact in single precision; NaN fails both comparisons.
    constexpr float kLimit = 2147483648.0f;
    if (!(value >= -kLimit && value < kLimit)) return std::nullopt;
    // The cast truncates towards zero: -0.5 becomes 0 and -1.5 becomes -1.
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<GVCell> GridCellOfPoint(float x, float y, float cellSize) {
    // With a cell size of 0 the quotients are infinite or NaN, so no point has a cell.
    const std::optional<int32_t> column = CellNumber(x / cellSize);
    const std::optional<int32_t> row = CellNumber(y / cellSize);
    if (!column || !row) return std::nullopt;
    return GVCell{*column, *row};
}

TVec2 GridCellCentre(const GVCell& cell, float cellSize) {
    // Example: column 3 with cell size 20 gives x = 3.5 × 20 = 70.
    return TVec2((static_cast<float>(cell.column) + 0.5f) * cellSize,
                 (static_cast<float>(cell.row) + 0.5f) * cellSize);
}

bool IsWalkable(const GVWalkGrid& grid, float cellSize, float x, float y) {
    const std::optional<GVCell> cell = GridCellOfPoint(x, y, cellSize);
    if (!cell || !grid.IsAllocated() || !grid.IsInside(cell->column, cell->row)) return false;
    return grid.GetValue(cell->column, cell->row) != GVWalkGrid::kBlocked;
}

void GVPathCache::Clear() {
    // The table stays, with only its slots in use emptied: the owner clears the cache at every
    // change of the grid (a new island changes it once a place), and filling all the slots anew
    // each time cost more than the few walks asked in between.
    for (const Chain& chain : mChains)
        mSlots[chain.slot] = Slot{};
    mChains.clear();
    mCells.clear();
}

size_t GVPathCache::SlotOf(const Key& key) {
    // A multiplicative mix of all five fields; the top bits pick the slot.
    uint64_t hash = static_cast<uint32_t>(key.startColumn);
    for (const uint32_t field : {static_cast<uint32_t>(key.startRow),
                                 static_cast<uint32_t>(key.endColumn),
                                 static_cast<uint32_t>(key.endRow), key.progressBits})
        hash = (hash ^ field) * 0x9E3779B97F4A7C15ull;
    // Shifting by 64 - kSlotBits keeps the top 15 bits, an index below kSlots; negative cell
    // numbers enter as their 32-bit patterns.
    return static_cast<size_t>(hash >> (64 - kSlotBits));
}

const GVPathCache::Chain* GVPathCache::Find(const Key& key) const {
    if (mSlots.empty()) return nullptr;
    // Probing stops at the first empty slot; Add keeps at most kMostChains of the kSlots slots in
    // use, so an empty one is always met.
    for (size_t slot = SlotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
        const Slot& entry = mSlots[slot];
        if (entry.chain == 0) return nullptr;
        if (entry.key == key) return &mChains[entry.chain - 1];
    }
}

const GVPathCache::Chain& GVPathCache::Add(const Key& key, bool found,
                                           const std::vector<GVCell>& cells) {
    // Reaching the limit forgets every chain first, so chain and cell pointers from earlier calls
    // are no longer valid.
    if (mChains.size() >= kMostChains) Clear();
    if (mSlots.empty()) {
        mSlots.assign(kSlots, Slot{});
        // With this capacity push_back never moves mChains between clears, so a returned chain
        // reference stays put until then.
        mChains.reserve(kMostChains);
    }
    size_t slot = SlotOf(key);
    while (mSlots[slot].chain != 0)
        slot = (slot + 1) & (kSlots - 1);
    // A chain that was not found is still stored, with count 0, so a walk that has no way is not
    // searched again.
    Chain chain{found, static_cast<uint32_t>(mCells.size()), 0, static_cast<uint32_t>(slot)};
    if (found) {
        mCells.insert(mCells.end(), cells.begin(), cells.end());
        chain.count = static_cast<uint32_t>(cells.size());
    }
    mChains.push_back(chain);
    mSlots[slot] = Slot{key, static_cast<uint32_t>(mChains.size())};
    return mChains.back();
}

void FindPath(GVWalkGrid& grid, float cellSize, const TVec2& from, const TVec2& target,
              std::vector<TVec2>& path, float progress, GVPathCache* cache) {
    path.clear();
    const std::optional<GVCell> start = GridCellOfPoint(from.x, from.y, cellSize);
    const std::optional<GVCell> end = GridCellOfPoint(target.x, target.y, cellSize);
    if (!start || !end) return;
    // Clamped before it enters the key, so NaN, negatives and -0 all become +0 and share one
    // entry.
    progress = GVWalkGrid::ClampProgress(progress);
    std::vector<GVCell> searched;
    const GVCell* cells = nullptr;
    size_t count = 0;
    if (cache == nullptr) {
        if (!grid.FindCellPath(start->column, start->row, end->column, end->row, searched, true,
                               progress))
            return;
        cells = searched.data();
        count = searched.size();
    } else {
        uint32_t progressBits = 0;
        std::memcpy(&progressBits, &progress, sizeof progressBits);
        const GVPathCache::Key key{start->column, start->row, end->column, end->row, progressBits};
        const GVPathCache::Chain* kept = cache->Find(key);
        if (kept == nullptr) {
            // The search fills the cache's reused scratch vector; Add copies the cells into
            // mCells.
            std::vector<GVCell>& found = cache->mSearched;
            const bool any = grid.FindCellPath(start->column, start->row, end->column, end->row,
                                               found, true, progress);
            kept = &cache->Add(key, any, found);
        }
        if (!kept->found) return;
        cells = cache->CellsOf(*kept);
        count = kept->count;
    }
    path.reserve(count);
    for (size_t i = 0; i < count; ++i)
        path.push_back(GridCellCentre(cells[i], cellSize));
    // After the walked part is dropped, the last cell is always the target's, so a single
    // remaining cell is answered with the target point itself.
    if (path.size() == 1) {
        path.front() = target;
    } else if (path.size() > 1) {
        // Only a walk not yet begun starts exactly at from; a resumed walk starts at the centre of
        // its first cell still ahead.
        if (progress == 0.0f) path.front() = from;
        path.back() = target;
    }
}

TVec2 SnapToFreePoint(GVWalkGrid& grid, float cellSize, float x, float y) {
    const std::optional<GVCell> cell = GridCellOfPoint(x, y, cellSize);
    if (!cell) return TVec2(x, y);
    // When no free cell is found, FindNearestFreeCell answers the given cell, so the result is the
    // centre of the point's own cell.
    return GridCellCentre(grid.FindNearestFreeCell(cell->column, cell->row), cellSize);
}
