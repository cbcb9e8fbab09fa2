#pragma once
// Cooking: convex hulls and triangle meshes written to a byte stream that PxPhysics reads back.
//
// Stream layout (little-endian, the host's float format):
//   convex:   "KCVX", u32 version 1, u32 n, n x (f32 x, y, z)                      (4 <= n <= 256)
//   triangle: "KTRI", u32 version 1, u32 flags, u32 vertex count v, u32 triangle count t,
//             v x (f32 x, y, z), 3t x u32 index (each < v), flags as PxMeshFlag
// Triangles keep their order, so a triangle's index in the stream is its face index.

#include "Platform/PhysX/PxPhysics.h"

#include <cstddef>

namespace physx
{
class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    virtual PxU32 write(const void* src, PxU32 count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    virtual PxU32 read(void* dest, PxU32 count) = 0;
};

// An input stream that knows its length and its read position.
class PxInputData : public PxInputStream
{
public:
    virtual PxU32 getLength() const = 0;
    virtual PxU32 tell() const = 0;
};

struct PxBoundedData
{
    const void* data = nullptr;
    PxU32 count = 0;
    PxU32 stride = 0;
};

namespace PxConvexFlag
{
enum Enum
{
    eCOMPUTE_CONVEX = 4 // the points are any cloud; the hull is computed
};
}

namespace PxMeshFlag
{
enum Enum
{
    eFLIPNORMALS = 1,
    e16_BIT_INDICES = 2
};
}

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxU32 flags = 0;
    PxU32 vertexLimit = 256; // at most 256
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles; // stride per triangle: 6 with 16-bit indices, else 12
    PxU32 flags = 0;
    float convexEdgeThreshold = 0.001f;
};

namespace PxPlatform
{
enum Enum
{
    ePC = 0,
    eARM = 1
};
}

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& s) : scale(s) {}
    PxTolerancesScale scale;
    PxPlatform::Enum targetPlatform = PxPlatform::ePC; // both write the same stream here
};

class PxCooking
{
public:
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    // False, writing nothing, for a non-finite point, fewer than four points or a hull of fewer than four
    // vertices; hulls above the vertex limit are reduced.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    // False, writing nothing, for no triangles, a non-finite point or an index past the points.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    void release() { delete this; }

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    PxCookingParams m_Params;
};

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);

constexpr PxU32 kPxConvexVertexLimit = 256;
} // namespace physx
