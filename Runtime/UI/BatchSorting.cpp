#include "Runtime/UI/BatchSorting.h"

#include "Runtime/UI/BatchGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace UI
{
namespace
{
const float kClipRectTolerance = 0.000001f;

bool ClipRectsDiffer(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) > kClipRectTolerance || std::fabs(a.y - b.y) > kClipRectTolerance ||
           std::fabs(a.width - b.width) > kClipRectTolerance || std::fabs(a.height - b.height) > kClipRectTolerance;
}

// Cell coordinate for a rectangle edge, clamped to the int range (NaN gives the empty range).
int CellFloor(float v, int cellSize)
{
    const double c = std::floor(double(v) / double(cellSize));
    return c != c ? 0 : int(std::clamp(c, -2147483647.0, 2147483647.0));
}

int CellCeil(float v, int cellSize)
{
    const double c = std::ceil(double(v) / double(cellSize));
    return c != c ? 0 : int(std::clamp(c, -2147483647.0, 2147483647.0));
}
} // namespace

bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b)
{
    if (&a == &b)
        return false;
    if (!b.flat || b.placeholder)
        return true;
    if (a.material != b.material || a.clipEnabled != b.clipEnabled || a.texture != b.texture ||
        a.alphaOnly != b.alphaOnly)
        return true;
    return a.clipEnabled && ClipRectsDiffer(a.clipRect, b.clipRect);
}

int DepthSortLayer::GetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all) const
{
    int best = -1;
    bool breaks = false;
    for (size_t k = 0; k < entries.size(); ++k)
    {
        if (!rects[k].Overlaps(r.rect))
            continue;
        const DepthSortEntry& e = entries[k];
        if (e.depth > best)
        {
            best = e.depth;
            breaks = false;
        }
        if (e.depth == best && !breaks)
            breaks = BreaksBatch(all[e.index], r);
    }
    if (best < 0)
        return 0;
    return breaks ? best + 1 : best;
}

void DepthSortLayer::AddWithDepth(const RenderableUIInstruction& r, int depth)
{
    rects.push_back(r.rect);
    DepthSortEntry e;
    e.index = r.index;
    e.depth = depth;
    e.material = r.material;
    e.texture = r.texture;
    entries.push_back(e);
}

int DepthSortGrid::AddAndGetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all,
                                     int cellSize)
{
    cellSize = std::max(cellSize, 1);
    // rect.first = (min x, min y, -max x, -max y), rect.second = (max x, max y, -min x, -min y)
    const int x0 = CellFloor(r.rect.first.x, cellSize), x1 = CellCeil(r.rect.second.x, cellSize);
    const int y0 = CellFloor(r.rect.first.y, cellSize), y1 = CellCeil(r.rect.second.y, cellSize);
    int depth = 0;
    for (int64_t x = x0; x < x1; ++x)
        for (int64_t y = y0; y < y1; ++y)
            depth = std::max(depth, cells[{int(x), int(y)}].GetDepthFor(r, all));
    for (int64_t x = x0; x < x1; ++x)
        for (int64_t y = y0; y < y1; ++y)
            cells[{int(x), int(y)}].AddWithDepth(r, depth);
    return baseDepth + depth;
}

bool DepthSortEntryLess(const DepthSortEntry& a, const DepthSortEntry& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return uint32_t(a.texture) < uint32_t(b.texture);
    return a.index < b.index;
}

void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out, int cellSize)
{
    if (n <= 0)
        return;
    // Entries refer to renderables by their index, which the expansion sets to the position; other
    // input is renumbered on a copy.
    std::vector<RenderableUIInstruction> renumbered;
    const RenderableUIInstruction* all = in;
    for (int k = 0; k < n; ++k)
        if (in[k].index != k)
        {
            renumbered.assign(in, in + n);
            for (int j = 0; j < n; ++j)
                renumbered[size_t(j)].index = j;
            all = renumbered.data();
            break;
        }
    std::vector<DepthSortEntry> entries(static_cast<size_t>(n));
    DepthSortGrid grid;
    int maxDepth = 0;
    bool inRun = false;
    for (int k = 0; k < n; ++k)
    {
        const RenderableUIInstruction& r = all[k];
        DepthSortEntry& e = entries[size_t(k)];
        e.index = k;
        e.material = r.material;
        e.texture = r.texture;
        if (r.flat && !r.placeholder)
        {
            if (inRun)
            {
                grid.Reset(maxDepth + 1);
                inRun = false;
            }
            e.depth = grid.AddAndGetDepthFor(r, all, cellSize);
            maxDepth = std::max(maxDepth, e.depth);
        }
        else
        {
            e.depth = ++maxDepth;
            inRun = true;
        }
    }
    std::sort(entries.begin(), entries.end(), &DepthSortEntryLess);
    for (int k = 0; k < n; ++k)
        out[k] = in[entries[size_t(k)].index];
}
} // namespace UI
