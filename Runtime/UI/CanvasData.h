#pragma once
// The per-canvas list of instructions and of the handles that link canvas renderers to them. The
// canvas's job chain reads the instructions, so every change first waits for the chain's fence.

#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/UIInstruction.h"

#include <cstdint>
#include <vector>

namespace UI
{
struct CanvasData;

struct CanvasHandle
{
    CanvasData* data = nullptr; // null: not attached
    int instructionIndex = -1;
    int handleIndex = -1;
    int eventIndex = -1; // drawing-order number

    bool IsAttached() const { return data != nullptr; }
    void Detach() { *this = CanvasHandle(); }
};

struct CanvasData
{
    enum
    {
        kBatchesDirty = 2,
        kOrderDirty = 4,
    };

    Matrix4x4f matrix; // the root canvas's world-to-local matrix
    std::vector<CanvasHandle*> handles;   // attach order; a detached renderer leaves null
    std::vector<UIInstruction> instructions;
    uint32_t potentialVertexCount = 0;
    uint32_t potentialIndexCount = 0;
    uint16_t dirtyBits = 0;
};

// Appends a default instruction and the handle; handle = {data, instruction count, handle count}.
void AddCanvasRendererToCanvas(JobFence& fence, CanvasHandle& handle, CanvasData& data);
// Releases the instruction's mesh data, nulls the handle slot and detaches the handle (when it is
// attached to data); the instruction slot stays.
void RemoveCanvasRendererFromCanvas(JobFence& fence, CanvasHandle& handle, CanvasData& data);
// Detaches every handle, releases every instruction's mesh data, empties both lists (capacity
// kept) and zeroes the potential counts.
void ClearCanvasData(JobFence& fence, CanvasData& data);
// As ClearCanvasData, freeing both lists.
void DestroyCanvasData(JobFence& fence, CanvasData& data);

// Waits for a set fence (running jobs meanwhile).
inline void WaitForCanvasFence(JobFence& fence)
{
    if (!fence.IsNull())
        CompleteFenceInternal(fence);
}
} // namespace UI
