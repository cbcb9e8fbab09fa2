#pragma once
// The records a canvas builds its geometry from: one UIInstruction per renderer instruction or
// nested-canvas placeholder (filled by the canvas renderers' sync), and one RenderableUIInstruction
// per visible submesh (made by the expansion jobs).

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

namespace UI
{
enum
{
    kMaxUISubMeshes = 8,
};

// A rectangle as (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y): A and B overlap
// when every component of A.first is strictly less than the same component of B.second.
struct VectorizedBox
{
    Vector4f first;
    Vector4f second;

    static VectorizedBox FromBounds(const MinMaxAABB& bounds);
    bool Overlaps(const VectorizedBox& o) const
    {
        return first.x < o.second.x && first.y < o.second.y && first.z < o.second.z && first.w < o.second.w;
    }
};

struct UITextureParameters
{
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct UIInstruction
{
    UIInstruction();

    int materials[kMaxUISubMeshes];
    SubMesh submeshes[kMaxUISubMeshes];
    int submeshCount = 0;
    TextureID texture = 0;
    UITextureParameters textureParameters;
    // One reference held while set.
    SharedMeshData* meshData = nullptr;
    int index = 0;
    Matrix4x4f matrix; // element space to root canvas space
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    VectorizedBox rect;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float inheritedAlpha = 1.0f;
    Rectf clipRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool alphaOnly = false;
    bool clipEnabled = false;
    bool placeholder = false;
    bool flat = true;
    bool culled = false;
};

struct RenderableUIInstruction
{
    int material = 0;
    TextureID texture = 0;
    UITextureParameters textureParameters;
    // One reference held while visible; the geometry job releases it.
    SharedMeshData* meshData = nullptr;
    SubMesh submesh;
    int index = 0;
    Matrix4x4f matrix;
    VectorizedBox rect;
    MinMaxAABB canvasBounds;
    ColorRGBAf color;
    float inheritedAlpha = 1.0f;
    Rectf clipRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool alphaOnly = false;
    bool clipEnabled = false;
    bool placeholder = false;
    bool flat = true;
    bool culled = false;
    bool visible = false;
};

// Drops one reference (mesh data is counted atomically: jobs release it on worker threads).
inline void ReleaseUIMeshData(SharedMeshData*& data)
{
    if (data != nullptr)
        data->Release(kMemVertexData);
    data = nullptr;
}
} // namespace UI
