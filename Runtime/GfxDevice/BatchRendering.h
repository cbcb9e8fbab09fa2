#pragma once
// Drawing a run of instances that share one material pass with as few draws as possible:
// consecutive instances of one static batch as one draw over their index ranges, consecutive
// small meshes transformed on the CPU into one dynamic batch of the device's dynamic buffer, the
// rest one by one. Over renderers, or over the nodes of a render node queue.
//
//   BatchInstanceData instances[n] = ...;   // matrix, renderer, material index, transform type
//   RenderMultipleMeshData data{instances, n, properties, true};
//   RenderMultipleMeshes(data, channels, false);

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class Mesh;
class RenderNodeQueue;
struct RenderMultipleMeshEntry;
struct RenderNodeBatchEntry;
class ShaderPropertySheet;
struct MeshBuffers;
struct SharedMeshData;

// One instance of a run.
struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer = nullptr;
    int subsetIndex = 0; // the material index, mapped to a sub-mesh
    uint8_t transformType = 0;
    int nodeIndex = -1; // the render node it came from (the node-queue overload reads only this)
};

struct RenderMultipleMeshData
{
    const BatchInstanceData* instances = nullptr;
    int count = 0;
    const ShaderPropertySheet* properties = nullptr; // set before the run (and before every single draw)
    bool mayBatch = true;                            // dynamic batching allowed
};

enum : unsigned
{
    // Largest index count of one static batch draw (GfxDevice::GetMaxStaticBatchIndices).
    kStaticBatchMaxIndices = 0xC000,
};

void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shareProperties);
void RenderMultipleMeshes(const RenderNodeQueue& queue, const RenderMultipleMeshData& data,
                          const ChannelAssigns& channels, bool shareProperties);

// False above 300 vertices or without CPU indices; else (channels in the mask) x vertexCount <= 900.
bool CanUseDynamicBatching(const Mesh& mesh, unsigned channelMask, int vertexCount);
bool CanUseDynamicBatching(const SharedMeshData& mesh, unsigned channelMask, int vertexCount);

// A mesh renderer's mesh for rendering, its additional streams and static batch; renderers of type
// 10 and above give their mesh through GetMesh and no static batch; others give nothing.
void GetMeshFromRenderer(BaseRenderer* renderer, Mesh*& mesh, int& staticBatchIndex, int& staticBatchOffset,
                         Mesh*& additionalStreams);
// How a mesh renderer gives those three: the mesh renderer installs it when it is linked (unset, no
// mesh renderer exists and none is asked).
typedef void (*MeshRendererBatchQuery)(BaseRenderer* renderer, Mesh*& mesh, Mesh*& additionalStreams,
                                        int& staticBatchIndex);
void SetMeshRendererBatchQuery(MeshRendererBatchQuery query);

// One DrawBuffers over the sub-mesh ranges of count instances of one static batch, under the
// first instance's matrix, and the static batch statistics.
void RenderStaticBatchDrawRanges(Mesh& mesh, const MeshBuffers& buffers, const BatchInstanceData* instances,
                                 unsigned long count, const ChannelAssigns& channels);
// The same for render nodes, whose sub-meshes come from the nodes' shared mesh data.
void RenderStaticBatchCmdDrawRanges(const RenderNodeQueue& queue, const MeshBuffers& buffers,
                                    const BatchInstanceData* instances, unsigned long count,
                                    const ChannelAssigns& channels);

// A renderer's list of entries as one run (the renderers' RenderMultiple).
void RenderMultipleMeshes(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                          bool mayBatch);
// The render nodes' draw-multiple callback: the entries' nodes as one run, batched only when
// mayBatch, every node allows batching and none carries properties of its own.
void RenderMultipleMeshesFromNodeQueue(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int count,
                                       const ChannelAssigns& channels, bool mayBatch);
