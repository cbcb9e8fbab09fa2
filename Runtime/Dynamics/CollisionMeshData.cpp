#include "Runtime/Dynamics/CollisionMeshData.h"

#include "Runtime/GfxDevice/TransformType.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Modules/ModuleInterfaces.h"

namespace
{
void* BuildPhysicsMesh(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    return physics->CreateNxMeshFromKorvoMesh(&mesh, convex, identity, kTransformNoScale);
}
} // namespace

void CollisionMeshData::VertexDataHasChanged()
{
    if (m_ConvexMesh || m_TriangleMesh)
        m_NeedsRebuild = true;
}

void CollisionMeshData::Cleanup()
{
    IPhysics* physics = GetIPhysics();
    if (physics)
    {
        if (m_TriangleMesh)
            physics->ReleaseNxTriangleMesh(m_TriangleMesh);
        if (m_ConvexMesh)
            physics->ReleaseNxConvexMesh(m_ConvexMesh);
    }
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
}

void CollisionMeshData::AwakeFromLoadThreaded(Mesh& mesh, int usageFlags)
{
    if ((usageFlags & kUsageTriangleMesh) && m_TriangleMesh == nullptr)
        m_TriangleMesh = BuildPhysicsMesh(mesh, false);
    if ((usageFlags & kUsageConvexMesh) && m_ConvexMesh == nullptr)
        m_ConvexMesh = BuildPhysicsMesh(mesh, true);
}

void* CollisionMeshData::GetSharedNxMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = BuildPhysicsMesh(mesh, false);
    return m_TriangleMesh;
}

void* CollisionMeshData::GetSharedNxConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = BuildPhysicsMesh(mesh, true);
    return m_ConvexMesh;
}

void CollisionMeshData::LoadBakedStreams(const void* convex, size_t convexSize, const void* triangles, size_t triangleSize)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if (convexSize != 0)
    {
        if (m_ConvexMesh)
            physics->ReleaseNxConvexMesh(m_ConvexMesh);
        m_ConvexMesh = physics->CreateNxMeshFromNxStream(true, convex, convexSize);
    }
    if (triangleSize != 0)
    {
        if (m_TriangleMesh)
            physics->ReleaseNxTriangleMesh(m_TriangleMesh);
        m_TriangleMesh = physics->CreateNxMeshFromNxStream(false, triangles, triangleSize);
    }
}
