#pragma once
// Depth sorting of a canvas's renderables: flat elements move down to the lowest depth that keeps
// them above every earlier element they overlap (sharing it with compatible overlapped elements),
// found on a grid of square cells; non-flat elements and nested canvases keep their exact place.

#include "Runtime/UI/UIInstruction.h"

#include <map>
#include <utility>
#include <vector>

namespace UI
{
struct DepthSortEntry
{
    int index = 0; // the renderable's position in the input
    int depth = 0;
    int material = 0;
    TextureID texture = 0;
};

// One grid cell: the renderables recorded in it with their rectangles.
struct DepthSortLayer
{
    std::vector<VectorizedBox> rects;
    std::vector<DepthSortEntry> entries;

    int GetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all) const;
    void AddWithDepth(const RenderableUIInstruction& r, int depth);
};

struct DepthSortGrid
{
    std::map<std::pair<int, int>, DepthSortLayer> cells;
    int baseDepth = 0;

    int AddAndGetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all, int cellSize);
    void Reset(int base)
    {
        cells.clear();
        baseDepth = base;
    }
};

// True when the two cannot share a batch (later is drawn after earlier).
bool BreaksBatch(const RenderableUIInstruction& earlier, const RenderableUIInstruction& later);

// Order of two entries: depth, material ID, texture ID (unsigned), index.
bool DepthSortEntryLess(const DepthSortEntry& a, const DepthSortEntry& b);
} // namespace UI
