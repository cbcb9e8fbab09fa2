#pragma once
// Drawing a mesh or one of its sub-meshes with the current device state: directly, from a render
// node, or procedurally without geometry. A sub-mesh index past the last draws the last one.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

class ChannelAssigns;
class Mesh;
class RenderNodeQueue;
struct MeshBuffers;

namespace DrawUtil
{
// The mesh's buffers for the channels the pass reads (with the additional streams mesh's), drawn
// when there is an index or vertex buffer.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, const Mesh* additionalStreamsMesh = nullptr);
// One DrawBuffers of the (clamped) sub-mesh's range, patches while a tessellation stage is bound;
// nothing for an empty range.
void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels, int subMesh);
// Draws a render node whose extra data holds its MeshRenderingData, with the node's matrix and
// shared properties; nodes without data draw nothing.
void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subMesh);
// Releases the node's mesh-data references.
void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex);
// Text meshes: sub-mesh 0 with DrawMeshRaw (no device of this system takes the dynamic-buffer path).
void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);
// With the current camera's view matrix and the matrix as the object matrix: the sub-mesh, or every
// sub-mesh for -1; the device's view and world matrices are restored afterwards.
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh);
// vertexCount x instanceCount vertices without geometry; instancing needs the device's support
// ("Can't do instanced Graphics.DrawProcedural").
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// Needs instancing and indirect drawing ("Can't do indirect Graphics.DrawProcedural") and a buffer
// ("Graphics.DrawProcedural with invalid buffer").
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID bufferID, unsigned argsOffset);
} // namespace DrawUtil
