/*
 * Holds one byte walk value per cell of a columns × rows grid and finds chains of cells across it
 * with an A* search over the eight neighbours. Allocate sizes every array once, and each search
 * reuses them: per-node data (f, h, cell) is indexed by node number, per-cell data (state, g,
 * parent, node) through StateIndex, and a 1-based binary heap holds node numbers ordered by f.
 * FindCellPath runs the search, reads the chain back through the parents, drops the walked part
 * and may straighten the rest with SmoothPath. SmoothPath's line tests use a summed table of rough
 * cells, built lazily once Allocate or Fill has made it stale.
 */
#include "simulation/walk/walkgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool GVWalkGrid::Allocate(int32_t columns, int32_t rows) {
    // Freeing first means that a refused size leaves an empty, unallocated grid rather than the
    // old one.
    Free();
    // The product is taken in 64 bits so that two large counts cannot overflow before the
    // kMaxCells test.
    if (columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxCells) return false;
    mColumns = columns;
    mRows = rows;
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // Node numbers start at 1 (node and heap position 0 stay unused), and each cell gets at most
    // one node per search.
    const size_t nodes = cells + 2;
    const size_t states = static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1);
    mValues.assign(cells, 0);
    mHeap.assign(nodes, 0);
    mNodeColumn.assign(nodes, 0);
    mNodeRow.assign(nodes, 0);
    mH.assign(nodes, 0.0f);
    mF.assign(nodes, 0.0f);
    mState.assign(states, kUnseen);
    mCellNode.assign(states, 0);
    mParentColumn.assign(states, 0);
    mParentRow.assign(states, 0);
    mG.assign(states, 0.0f);
    mRoughCountsValid = false;
    return true;
}

void GVWalkGrid::Free() {
    mColumns = 0;
    mRows = 0;
    mHeapCount = 0;
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    for (std::vector<int32_t>* array :
         {&mHeap, &mNodeColumn, &mNodeRow, &mCellNode, &mParentColumn, &mParentRow})
        std::vector<int32_t>().swap(*array);
    for (std::vector<float>* array : {&mH, &mF, &mG})
        std::vector<float>().swap(*array);
    std::vector<uint8_t>().swap(mValues);
    std::vector<uint8_t>().swap(mState);
    std::vector<int32_t>().swap(mRoughCounts);
    mRoughCountsValid = false;
}

void GVWalkGrid::Fill(uint8_t value) {
    std::fill(mValues.begin(), mValues.end(), value);
    // Any change of the values makes the summed rough counts stale.
    mRoughCountsValid = false;
}

std::optional<GVCell> GVWalkGrid::OffsetCell(const GVCell& base, int32_t columnOffset,
                                             int32_t rowOffset) const {
    // The sums are taken in 64 bits, so an offset that would run past the 32-bit range is refused
    // by IsInside rather than wrapped.
    const int64_t column = static_cast<int64_t>(base.column) + columnOffset;
    const int64_t row = static_cast<int64_t>(base.row) + rowOffset;
    if (!IsInside(column, row)) return std::nullopt;
    return GVCell{static_cast<int32_t>(column), static_cast<int32_t>(row)};
}

float GVWalkGrid::ClampProgress(float progress) {
    // The negated test also catches NaN. Examples: -0.3 and -0 give +0, 0.4 stays 0.4, and 1.7
    // gives 1.
    if (!(progress > 0.0f)) return 0.0f;
    return progress > 1.0f ? 1.0f : progress;
}

bool GVWalkGrid::FindCellPath(int32_t startColumn, int32_t startRow, int32_t targetColumn,
                              int32_t targetRow, std::vector<GVCell>& cells, bool smooth,
                              float progress) {
    cells.clear();
    const GVCell start{startColumn, startRow};
    const GVCell target{targetColumn, targetRow};
    // No chain is made from a cell to itself, so a walk within one cell answers false.
    if (!IsAllocated() || !IsInside(startColumn, startRow) || !IsInside(targetColumn, targetRow) ||
        start == target)
        return false;
    if (!Search(start, target)) return false;

    // The parents lead back from the target to the start; no chain is longer than the grid.
    const size_t longest = static_cast<size_t>(mColumns) * static_cast<size_t>(mRows);
    const auto parentOf = [this](const GVCell& cell) {
        const size_t index = StateIndex(cell.column, cell.row);
        return GVCell{mParentColumn[index], mParentRow[index]};
    };
    // Counted first and made at its length at once, filled from its end: the world keeps the
    // chains it asked for (walk/gridpoints.h), and growing each one step by step cost several
    // allocations a search.
    size_t length = 1;
    for (GVCell back = target; !(back == start) && length <= longest; ++length)
        back = parentOf(back);
    cells.resize(length);
    GVCell cell = target;
    // Filled from the target backwards, so cells[0] is the start and the last cell is the target.
    for (size_t at = length - 1;; --at) {
        cells[at] = cell;
        if (at == 0) break;
        cell = parentOf(cell);
    }

    // Example: 10 cells with progress 0.35 give walked = 3, leaving cells 3 to 9; progress 1 gives
    // 10 and an empty chain, yet true is still answered.
    const size_t walked =
        static_cast<size_t>(static_cast<float>(cells.size()) * ClampProgress(progress));
    if (walked >= cells.size())
        cells.clear();
    else
        cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(walked));

    // Smoothing runs after the walked part is dropped, so the first cell still ahead is kept as
    // the chain's first.
    if (smooth) SmoothPath(cells);
    return true;
}

bool GVWalkGrid::Search(const GVCell& start, const GVCell& target) {
    // Only the states are reset; the g, parent and node entries keep stale values, which are read
    // only for cells opened during this search.
    std::fill(mState.begin(), mState.end(), kUnseen);
    int32_t nodes = 1;
    mNodeColumn[1] = start.column;
    mNodeRow[1] = start.row;
    // h is the Manhattan distance in cells; from (2, 3) to (5, 1) it is 3 + 2 = 5.
    mH[1] = static_cast<float>(std::abs(start.column - target.column) +
                               std::abs(start.row - target.row));
    mF[1] = mH[1];
    mG[StateIndex(start.column, start.row)] = 0.0f;
    mHeap[1] = 1;
    mHeapCount = 1;
    const size_t targetIndex = StateIndex(target.column, target.row);

    while (mHeapCount > 0) {
        const int32_t node = mHeap[1];
        // Pops the smallest f: the last heap entry moves to the root and sinks.
        mHeap[1] = mHeap[mHeapCount];
        --mHeapCount;
        Sink(1);
        const int32_t column = mNodeColumn[node];
        const int32_t row = mNodeRow[node];
        const size_t index = StateIndex(column, row);
        mState[index] = kClosed;
        const float g = mG[index];

        for (int32_t dRow = -1; dRow <= 1; ++dRow) {
            const int32_t nextRow = row + dRow;
            if (nextRow < 0 || nextRow >= mRows) continue;
            for (int32_t dColumn = -1; dColumn <= 1; ++dColumn) {
                const int32_t nextColumn = column + dColumn;
                if (nextColumn < 0 || nextColumn >= mColumns) continue;
                const size_t next = StateIndex(nextColumn, nextRow);
                const uint8_t state = mState[next];
                // Closed cells are never revisited; this also skips the popped cell itself when
                // dRow and dColumn are both 0.
                if (state == kClosed) continue;
                // No cell is refused: a step costs the entered cell's walk value plus 1, so value
                // 0 costs 1 and value 9 costs 10, and a diagonal step costs 1.4 times that.
                float step = static_cast<float>(GetValue(nextColumn, nextRow) + 1);
                if (dRow != 0 && dColumn != 0) step *= 1.4f;
                const float cost = g + step;
                if (state == kOpen) {
                    // Only a strictly cheaper way replaces the parent.
                    if (!(cost < mG[next])) continue;
                    mParentColumn[next] = column;
                    mParentRow[next] = row;
                    mG[next] = cost;
                    const int32_t improved = mCellNode[next];
                    const int32_t position = FindInHeap(improved);
                    // A node not found in the heap keeps its new g and parent, but its f is left
                    // unchanged.
                    if (position == 0) continue;
                    mF[improved] = cost + mH[improved];
                    // Without orEqual, an improved node stops below any parent of equal f.
                    Rise(position, false);
                } else {
                    const int32_t added = ++nodes;
                    mNodeColumn[added] = nextColumn;
                    mNodeRow[added] = nextRow;
                    mCellNode[next] = added;
                    mG[next] = cost;
                    mH[added] = static_cast<float>(std::abs(nextColumn - target.column) +
                                                   std::abs(nextRow - target.row));
                    mF[added] = cost + mH[added];
                    mParentColumn[next] = column;
                    mParentRow[next] = row;
                    mHeap[++mHeapCount] = added;
                    // With orEqual, a new node rises past every ancestor whose f equals its own.
                    Rise(mHeapCount, true);
                    mState[next] = kOpen;
                }
            }
        }
        // The chain is taken as soon as the target is reached, not when it would leave the heap.
        if (mState[targetIndex] == kOpen) return true;
    }
    // The heap ran empty without ever opening the target, so there is no chain.
    return false;
}

void GVWalkGrid::Sink(int32_t position) {
    const int32_t entry = mHeap[position];
    const float f = mF[entry];
    for (;;) {
        const int32_t left = position * 2;
        if (left > mHeapCount) return;
        const int32_t right = left + 1;
        const float leftF = mF[mHeap[left]];
        int32_t child;
        // The children of position p sit at 2p and 2p + 1. The entry moves down to a child whose f
        // is not above its own, taking the right child when it is no larger than the left; for
        // example, f 5 with children 3 and 3 goes right.
        if (right <= mHeapCount && mF[mHeap[right]] <= leftF && mF[mHeap[right]] <= f)
            child = right;
        else if (leftF <= f)
            child = left;
        else
            return;
        mHeap[position] = mHeap[child];
        mHeap[child] = entry;
        position = child;
    }
}

void GVWalkGrid::Rise(int32_t position, bool orEqual) {
    const int32_t entry = mHeap[position];
    const float f = mF[entry];
    while (position > 1) {
        const int32_t parent = position / 2;
        const float parentF = mF[mHeap[parent]];
        // A parent moves down only when its f is larger, or equal when orEqual is set; a NaN f
        // moves nothing.
        if (!(parentF > f || (orEqual && parentF == f))) return;
        mHeap[position] = mHeap[parent];
        mHeap[parent] = entry;
        position = parent;
    }
}

int32_t GVWalkGrid::FindInHeap(int32_t node) const {
    // A linear scan over heap positions 1 to mHeapCount; the answer is the 1-based position, or 0
    // when the node is absent.
    const int32_t* first = mHeap.data() + 1;
    const int32_t* last = first + mHeapCount;
    const int32_t* found = std::find(first, last, node);
    return found == last ? 0 : static_cast<int32_t>(found - first) + 1;
}

bool GVWalkGrid::IsSmoothArea(int64_t firstColumn, int64_t firstRow, int64_t lastColumn,
                              int64_t lastRow) const {
    const size_t stride = static_cast<size_t>(mRows) + 1;
    if (!mRoughCountsValid) {
        // Entry (c + 1, r + 1) counts the cells above kSmoothLimit in columns 0..c and rows 0..r;
        // column and row 0 stay 0 as the border of the sums.
        mRoughCounts.assign((static_cast<size_t>(mColumns) + 1) * stride, 0);
        for (int32_t column = 0; column < mColumns; ++column)
            for (int32_t row = 0; row < mRows; ++row) {
                const size_t at = (static_cast<size_t>(column) + 1) * stride + row + 1;
                mRoughCounts[at] = mRoughCounts[at - stride] + mRoughCounts[at - 1] -
                                   mRoughCounts[at - stride - 1] +
                                   (GetValue(column, row) > kSmoothLimit ? 1 : 0);
            }
        mRoughCountsValid = true;
    }
    firstColumn = std::max<int64_t>(firstColumn, 0);
    firstRow = std::max<int64_t>(firstRow, 0);
    lastColumn = std::min<int64_t>(lastColumn, mColumns - 1);
    lastRow = std::min<int64_t>(lastRow, mRows - 1);
    // The rectangle is clipped to the grid; one lying wholly outside holds no rough cell.
    if (firstColumn > lastColumn || firstRow > lastRow) return true;
    const auto at = [stride](int64_t column, int64_t row) {
        return static_cast<size_t>(column) * stride + static_cast<size_t>(row);
    };
    // Inclusion-exclusion over the table: for columns 2..4 and rows 1..3 it is S(5, 4) - S(2, 4) -
    // S(5, 1) + S(2, 1).
    return mRoughCounts[at(lastColumn + 1, lastRow + 1)] -
               mRoughCounts[at(firstColumn, lastRow + 1)] -
               mRoughCounts[at(lastColumn + 1, firstRow)] +
               mRoughCounts[at(firstColumn, firstRow)] ==
           0;
}

bool GVWalkGrid::IsLineClear(const GVCell& a, const GVCell& b) const {
    // Between two cells of the grid every sample lies within a cell of the rectangle the two
    // span (the rounding of the samples' single-precision steps stays under a cell over the
    // largest grid; two cells of margin): with no rough cell there, the line is clear.
    if (IsInside(a.column, a.row) && IsInside(b.column, b.row) &&
        IsSmoothArea(int64_t{std::min(a.column, b.column)} - 2, int64_t{std::min(a.row, b.row)} - 2,
                     int64_t{std::max(a.column, b.column)} + 2,
                     int64_t{std::max(a.row, b.row)} + 2))
        return true;
    // Otherwise the line is sampled at unit steps from a, with t running from 0 up to the length.
    // From (0, 0) to (3, 4) the length is 5, and the samples fall in cells (0, 0), (0, 0), (1, 1),
    // (1, 2), (2, 3) and (3, 4).
    const float dx = static_cast<float>(b.column - a.column);
    const float dy = static_cast<float>(b.row - a.row);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal cells give length 0 and a single sample, at a.
    const float ux = length > 0.0f ? dx / length : 0.0f;
    const float uy = length > 0.0f ? dy / length : 0.0f;
    const float x0 = static_cast<float>(a.column);
    const float y0 = static_cast<float>(a.row);
    for (int32_t t = 0; static_cast<float>(t) <= length; ++t) {
        const float x = x0 + static_cast<float>(t) * ux;
        const float y = y0 + static_cast<float>(t) * uy;
        // Samples outside the grid block nothing; truncation takes (-1, 0) to column 0.
        if (!(x > -1.0f && y > -1.0f && x < static_cast<float>(mColumns) &&
              y < static_cast<float>(mRows)))
            continue;
        if (GetValue(static_cast<int32_t>(x), static_cast<int32_t>(y)) > kSmoothLimit) return false;
    }
    return true;
}

void GVWalkGrid::SmoothPath(std::vector<GVCell>& cells) const {
    // From each kept cell a, the cells after it up to the last one that a clear line reaches
    // (tested in order, stopping at the first blocked line) are dropped; that cell is kept and
    // becomes the next a. Kept cells are written over the chain from the front.
    const size_t count = cells.size();
    // With fewer than three cells there is nothing between the ends to drop.
    if (count < 3) return;
    size_t kept = 0;
    size_t a = 0;
    while (a + 2 < count) {
        size_t next = a + 1;
        while (next + 1 < count && IsLineClear(cells[a], cells[next + 1]))
            ++next;
        cells[++kept] = cells[next];
        // Example: for c0..c4, where c0 reaches c2 but not c3, c2 is kept; if c2 then reaches c4,
        // the chain becomes c0, c2, c4. The first and last cells are always kept.
        a = next;
    }
    for (size_t rest = a + 1; rest < count; ++rest)
        cells[++kept] = cells[rest];
    cells.resize(kept + 1);
}

GVCell GVWalkGrid::FindNearestFreeCell(int32_t column, int32_t row) {
    const GVCell given{column, row};
    // A free cell inside the grid is the first cell of its own chain.
    if (IsAllocated() && IsInside(column, row) && GetValue(column, row) == 0) return given;
    // The chain runs unsmoothed into mScratch towards the grid's middle cell, so every cell on the
    // way is tested; starting from the middle cell itself, or finding no chain, answers the given
    // cell.
    if (!FindCellPath(column, row, mColumns / 2, mRows / 2, mScratch, false, 0.0f)) return given;
    for (const GVCell& cell : mScratch)
        if (GetValue(cell.column, cell.row) == 0) return cell;
    return given;
}
