#include "Platform/PhysX/PxCooking.h"

#include "Platform/PhysX/PxBullet.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx
{
namespace
{
using namespace bullet;

constexpr char kConvexTag[4] = {'K', 'C', 'V', 'X'};
constexpr char kTriangleTag[4] = {'K', 'T', 'R', 'I'};
constexpr PxU32 kStreamVersion = 1;

bool Finite(const PxVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

PxVec3 PointAt(const PxBoundedData& d, PxU32 i)
{
    PxVec3 p;
    std::memcpy(&p, static_cast<const unsigned char*>(d.data) + std::size_t(i) * d.stride, sizeof(p));
    return p;
}

PxU32 IndexAt(const PxBoundedData& d, PxU32 triangle, int corner, bool sixteen)
{
    const unsigned char* row = static_cast<const unsigned char*>(d.data) + std::size_t(triangle) * d.stride;
    if (sixteen)
    {
        std::uint16_t v;
        std::memcpy(&v, row + corner * 2, 2);
        return v;
    }
    PxU32 v;
    std::memcpy(&v, row + corner * 4, 4);
    return v;
}

bool Write(PxOutputStream& s, const void* p, std::size_t n) { return s.write(p, PxU32(n)) == n; }
bool WriteU32(PxOutputStream& s, PxU32 v) { return Write(s, &v, 4); }

bool Read(PxInputData& s, void* p, std::size_t n) { return s.read(p, PxU32(n)) == n; }
bool ReadU32(PxInputData& s, PxU32& v) { return Read(s, &v, 4); }
PxU32 Remaining(const PxInputData& s) { return s.getLength() > s.tell() ? s.getLength() - s.tell() : 0; }

// The tag and version; false for a stream of the other kind or another version.
bool ReadHeader(PxInputData& s, const char (&tag)[4])
{
    char got[4];
    PxU32 version = 0;
    return Read(s, got, 4) && std::memcmp(got, tag, 4) == 0 && ReadU32(s, version) && version == kStreamVersion;
}

bool ReadPoints(PxInputData& s, PxU32 count, std::vector<PxVec3>& out)
{
    if (count > Remaining(s) / 12)
        return false;
    out.resize(count);
    if (count != 0 && !Read(s, out.data(), std::size_t(count) * 12))
        return false;
    for (const PxVec3& p : out)
        if (!Finite(p))
            return false;
    return true;
}
} // namespace

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "Wrong version of the cooking library");
        return nullptr;
    }
    return new PxCooking(params);
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    if (desc.points.data == nullptr || desc.points.stride < 12)
        return false;
    const PxU32 limit = std::min(std::max<PxU32>(desc.vertexLimit, 4), kPxConvexVertexLimit);
    std::vector<float> cloud;
    cloud.reserve(std::size_t(desc.points.count) * 3);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        const PxVec3 p = PointAt(desc.points, i);
        if (!Finite(p))
            return false;
        cloud.insert(cloud.end(), {p.x, p.y, p.z});
    }
    if (cloud.size() < 12)
        return false;

    std::vector<PxVec3> hull;
    if (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX)
    {
        btConvexHullComputer computer;
        computer.compute(cloud.data(), 12, int(cloud.size() / 3), 0, 0);
        for (int i = 0; i < computer.vertices.size(); ++i)
            hull.push_back(FromBt(computer.vertices[i]));
    }
    else
    {
        for (std::size_t i = 0; i < cloud.size(); i += 3)
            hull.emplace_back(cloud[i], cloud[i + 1], cloud[i + 2]);
    }
    if (hull.size() > limit)
    {
        // Reduced by sampling the support of the full hull in a fixed set of directions.
        btConvexHullShape full;
        for (const PxVec3& p : hull)
            full.addPoint(ToBt(p), false);
        full.recalcLocalAabb();
        full.setMargin(0);
        btShapeHull reduced(&full);
        if (!reduced.buildHull(0))
            return false;
        hull.clear();
        for (int i = 0; i < reduced.numVertices() && hull.size() < limit; ++i)
            hull.push_back(FromBt(reduced.getVertexPointer()[i]));
    }
    if (hull.size() < 4)
        return false;
    return Write(stream, kConvexTag, 4) && WriteU32(stream, kStreamVersion) && WriteU32(stream, PxU32(hull.size())) &&
           Write(stream, hull.data(), hull.size() * 12);
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    const bool sixteen = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    if (desc.points.data == nullptr || desc.points.stride < 12 || desc.points.count == 0 ||
        desc.triangles.data == nullptr || desc.triangles.count == 0 || desc.triangles.stride < (sixteen ? 6u : 12u))
        return false;
    std::vector<PxVec3> points(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
        if (!Finite(points[i] = PointAt(desc.points, i)))
            return false;
    std::vector<PxU32> indices(std::size_t(desc.triangles.count) * 3);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
        for (int c = 0; c < 3; ++c)
            if ((indices[std::size_t(t) * 3 + c] = IndexAt(desc.triangles, t, c, sixteen)) >= desc.points.count)
                return false;
    const PxU32 flags = desc.flags & (PxMeshFlag::eFLIPNORMALS | PxMeshFlag::e16_BIT_INDICES);
    return Write(stream, kTriangleTag, 4) && WriteU32(stream, kStreamVersion) && WriteU32(stream, flags) &&
           WriteU32(stream, desc.points.count) && WriteU32(stream, desc.triangles.count) &&
           Write(stream, points.data(), points.size() * 12) && Write(stream, indices.data(), indices.size() * 4);
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputData& stream)
{
    PxU32 count = 0;
    std::vector<PxVec3> points;
    if (!ReadHeader(stream, kConvexTag) || !ReadU32(stream, count) || count < 4 || count > kPxConvexVertexLimit ||
        !ReadPoints(stream, count, points))
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createConvexMesh: the stream is not a cooked convex mesh");
        return nullptr;
    }
    PxConvexMesh* mesh = new PxConvexMesh();
    mesh->m_Points = std::move(points);
    return mesh;
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputData& stream)
{
    PxU32 flags = 0, vertexCount = 0, triangleCount = 0;
    std::vector<PxVec3> points;
    bool ok = ReadHeader(stream, kTriangleTag) && ReadU32(stream, flags) && ReadU32(stream, vertexCount) &&
              ReadU32(stream, triangleCount) && vertexCount != 0 && triangleCount != 0 &&
              ReadPoints(stream, vertexCount, points) && triangleCount <= Remaining(stream) / 12;
    std::vector<PxU32> indices;
    if (ok)
    {
        indices.resize(std::size_t(triangleCount) * 3);
        ok = Read(stream, indices.data(), indices.size() * 4);
        for (std::size_t i = 0; ok && i < indices.size(); ++i)
            ok = indices[i] < vertexCount;
    }
    if (!ok)
    {
        error(PxErrorCode::eINVALID_PARAMETER, "createTriangleMesh: the stream is not a cooked triangle mesh");
        return nullptr;
    }
    if (flags & PxMeshFlag::eFLIPNORMALS)
        for (std::size_t t = 0; t < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);

    PxTriangleMesh* mesh = new PxTriangleMesh();
    mesh->m_Vertices = std::move(points);
    mesh->m_Indices = std::move(indices);
    mesh->m_Flipped = (flags & PxMeshFlag::eFLIPNORMALS) != 0;
    mesh->m_Array = std::make_unique<btTriangleIndexVertexArray>(
        int(triangleCount), reinterpret_cast<int*>(mesh->m_Indices.data()), 12, int(vertexCount),
        reinterpret_cast<btScalar*>(mesh->m_Vertices.data()), 12);
    mesh->m_Shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Array.get(), true);
    return mesh;
}

PxHeightField* PxPhysics::createHeightField(const PxHeightFieldDesc& desc)
{
    if (desc.nbRows == 0 || desc.nbColumns == 0 || desc.samples == nullptr ||
        desc.nbRows > (1u << 26) / desc.nbColumns)
        return nullptr;
    PxHeightField* field = new PxHeightField();
    field->m_Rows = desc.nbRows;
    field->m_Columns = desc.nbColumns;
    field->m_Samples.assign(desc.samples, desc.samples + std::size_t(desc.nbRows) * desc.nbColumns);
    const auto [low, high] = std::minmax_element(field->m_Samples.begin(), field->m_Samples.end(),
                                                 [](const PxHeightFieldSample& a, const PxHeightFieldSample& b) {
                                                     return a.height < b.height;
                                                 });
    field->m_MinHeight = low->height;
    field->m_MaxHeight = high->height;
    return field;
}

PxTriangleMesh::PxTriangleMesh() = default;
PxTriangleMesh::~PxTriangleMesh() = default;
void PxTriangleMesh::release() { delete this; }
} // namespace physx
