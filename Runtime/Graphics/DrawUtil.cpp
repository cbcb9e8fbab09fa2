#include "Runtime/Graphics/DrawUtil.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

namespace
{
bool TessellationActive(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
}

bool IsEmpty(const DrawBuffersRange& range) { return range.indexCount == 0 && range.vertexCount == 0; }

void CountDraw(GfxDevice& device, uint64_t vertices)
{
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    ++stats.calls;
    stats.vertices += uint32_t(vertices);
}
} // namespace

namespace DrawUtil
{
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, const Mesh* additionalStreamsMesh)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), additionalStreamsMesh);
    if (buffers.indexBuffer != nullptr || buffers.vertexStreamCount > 0)
        DrawMeshBuffersRaw(buffers, mesh, channels, subMesh);
}

void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels, int subMesh)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range =
        mesh.GetSubMeshDrawBuffersRange(mesh.GetSubMeshIndex(subMesh), TessellationActive(device));
    if (IsEmpty(range))
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channels);
}

void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subMesh)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.GetExtraData(node));
    if (data == nullptr || node.extraDataSize < sizeof(MeshRenderingData) || data->sharedMeshData == nullptr)
        return;
    MeshBuffers buffers;
    if (!data->ExtractMeshBuffers(channels.GetSourceMap(), buffers))
        return;
    const dynamic_array<SubMesh>& subMeshes = data->sharedMeshData->m_SubMeshes;
    if (subMeshes.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const SubMesh& sm = subMeshes[size_t(std::clamp(subMesh, 0, int(subMeshes.size()) - 1))];
    const DrawBuffersRange range = GetSubMeshDrawBuffersRange(sm, TessellationActive(device));
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesShared(*node.customProperties);
    if (IsEmpty(range))
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channels);
}

void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    MeshRenderingData* data = static_cast<MeshRenderingData*>(queue.GetExtraData(node));
    if (data != nullptr && node.extraDataSize >= sizeof(MeshRenderingData))
        data->Release();
}

void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t)
{
    DrawMeshRaw(channels, mesh, 0);
}

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    if (Camera* camera = GetCurrentCamera())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetupObjectMatrix(matrix, 1);
    if (subMesh == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, i);
    }
    else
        DrawMeshRaw(channels, mesh, subMesh);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    CountDraw(device, uint64_t(std::max(vertexCount, 0)) * uint64_t(std::max(instanceCount, 1)));
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID bufferID, unsigned argsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasIndirectDraw)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (bufferID == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, bufferID, argsOffset);
    CountDraw(device, 0);
}
} // namespace DrawUtil
