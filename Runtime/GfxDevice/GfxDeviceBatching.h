#pragma once
// The CPU side of batching: index and vertex transforms that bake several meshes into one chunk of
// the dynamic buffer, the sprite vertex transform, and the primitive counts the batching
// statistics use. The device's BeginDynamicBatching / DynamicBatchMesh / EndDynamicBatching
// (GfxDevice) are built on these.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Matrix4x4f;
struct VertexBufferData;

// One sprite vertex as sprite meshes keep it (20 bytes).
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;
};

// Limits of one dynamic batch.
enum : unsigned
{
    kDynamicBatchingMaxVertices = 300,          // of one batchable mesh
    kDynamicBatchingMaxAttributes = 900,        // vertex count x channels read
    kDynamicBatchingMaxBatchVertices = 0xFFFF,  // a batch stays below this many vertices
    kDynamicBatchingMaxBatchIndices = 32000,    // indices of one batch, 3 more per joined strip
};

// Primitives drawn by count indices (or vertices) of the topology: triangles / 3, strip - 2,
// quads / 4 x 2, lines / 2, line strip - 1, points as they are.
unsigned GetBatchPrimitiveCount(GfxPrimitiveType topology, unsigned count);

// Writes count indices of src (from byte srcOffset) as index - firstVertex + baseVertex. A strip
// joined after the first mesh (baseVertex != 0) starts with the previous last index (dst[-1]) and
// its own first index, and an odd strip repeats its last index. Returns the indices written.
unsigned long TransformIndices(unsigned short* dst, const void* src, unsigned long srcOffset, unsigned long count,
                               unsigned long firstVertex, unsigned long baseVertex, bool strip);
// The same with the join given explicitly (the device joins whenever it wrote indices before).
unsigned long TransformIndicesJoined(unsigned short* dst, const uint16_t* src, unsigned long count,
                                     unsigned long firstVertex, unsigned long baseVertex, bool strip, bool join);

// True when TransformVertices can read the channels of the mask from this data: CPU vertices, a
// float3 position, a float3 normal and float4 tangent in the position's stream, and the colour
// and texture coordinates of the mask that the data has side by side in one stream.
bool CanTransformVertices(const VertexBufferData& data, unsigned channelMask);
// The channels TransformVertices writes for data and mask under flags (the missing channels the
// flags fill are added; a generated first texture coordinate needs a source without colour).
unsigned GetTransformedChannels(const VertexBufferData& data, unsigned channelMask, GfxTransformVerticesFlags flags);
// Bytes of one vertex TransformVertices writes for data and mask under flags; 0 when it cannot.
unsigned GetTransformedVertexSize(const VertexBufferData& data, unsigned channelMask, GfxTransformVerticesFlags flags);
// Transforms vertexCount vertices from firstVertex into one interleaved stream in channel order:
// positions by the matrix, normals by its 3x3 part (its inverse transpose under flag 0x10),
// tangents without the translation keeping w, colour and texture coordinates copied; flags 1-8
// fill missing normal, colour, first texture coordinate and tangent. Returns the vertices written:
// 0 when the range is outside the data or the data cannot be read (CanTransformVertices).
unsigned long TransformVertices(unsigned char* dst, const Matrix4x4f& matrix, const VertexBufferData& data,
                                unsigned long firstVertex, unsigned long vertexCount, unsigned channelMask,
                                GfxTransformVerticesFlags flags);

// Sprite vertices to 24 bytes (position, colour, uv), 36 with normals (channel 1) and 52 with
// normals and tangents (channels 1 and 7); a null matrix is the identity. The indices are copied
// with baseVertex added. Both output pointers advance past what was written.
void TransformSprite(unsigned char*& vertexOut, unsigned short*& indexOut, unsigned channelMask,
                     const Matrix4x4f* matrix, const SpriteVertex* vertices, unsigned vertexCount,
                     const unsigned short* indices, unsigned indexCount, uint32_t color, unsigned long baseVertex);
