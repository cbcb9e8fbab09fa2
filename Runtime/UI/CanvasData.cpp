#include "Runtime/UI/CanvasData.h"

namespace UI
{
UIInstruction::UIInstruction()
{
    for (int& m : materials)
        m = 0;
}

VectorizedBox VectorizedBox::FromBounds(const MinMaxAABB& b)
{
    VectorizedBox box;
    box.first = Vector4f(b.m_Min.x, b.m_Min.y, -b.m_Max.x, -b.m_Max.y);
    box.second = Vector4f(b.m_Max.x, b.m_Max.y, -b.m_Min.x, -b.m_Min.y);
    return box;
}

void AddCanvasRendererToCanvas(JobFence& fence, CanvasHandle& handle, CanvasData& data)
{
    WaitForCanvasFence(fence);
    handle.data = &data;
    handle.instructionIndex = int(data.instructions.size());
    handle.handleIndex = int(data.handles.size());
    data.instructions.emplace_back();
    data.handles.push_back(&handle);
    data.dirtyBits |= CanvasData::kBatchesDirty | CanvasData::kOrderDirty;
}

void RemoveCanvasRendererFromCanvas(JobFence& fence, CanvasHandle& handle, CanvasData& data)
{
    WaitForCanvasFence(fence);
    if (handle.data == &data)
    {
        if (handle.instructionIndex >= 0 && size_t(handle.instructionIndex) < data.instructions.size())
            ReleaseUIMeshData(data.instructions[size_t(handle.instructionIndex)].meshData);
        if (handle.handleIndex >= 0 && size_t(handle.handleIndex) < data.handles.size() &&
            data.handles[size_t(handle.handleIndex)] == &handle)
            data.handles[size_t(handle.handleIndex)] = nullptr;
        handle.Detach();
    }
    data.dirtyBits |= CanvasData::kBatchesDirty | CanvasData::kOrderDirty;
}

void ClearCanvasData(JobFence& fence, CanvasData& data)
{
    WaitForCanvasFence(fence);
    for (CanvasHandle* handle : data.handles)
        if (handle != nullptr && handle->data == &data)
            handle->Detach();
    data.handles.clear();
    for (UIInstruction& instruction : data.instructions)
        ReleaseUIMeshData(instruction.meshData);
    data.instructions.clear();
    data.potentialVertexCount = 0;
    data.potentialIndexCount = 0;
}

void DestroyCanvasData(JobFence& fence, CanvasData& data)
{
    ClearCanvasData(fence, data);
    std::vector<CanvasHandle*>().swap(data.handles);
    std::vector<UIInstruction>().swap(data.instructions);
}
} // namespace UI
