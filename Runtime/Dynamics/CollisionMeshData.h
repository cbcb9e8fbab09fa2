#pragma once
// CollisionMeshData: the physics meshes baked from one mesh, built and released through the
// physics module (GetIPhysics), which is null when no physics module is present.

#include <cstddef>

class Mesh;

class CollisionMeshData
{
public:
    enum
    {
        kUsageConvexMesh = 2,   // the loading thread builds the convex mesh
        kUsageTriangleMesh = 4, // and the triangle mesh
    };

    CollisionMeshData() = default;
    ~CollisionMeshData() { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // A physics mesh exists: it must be rebuilt.
    void VertexDataHasChanged();
    // Releases both physics meshes through the physics module and clears them.
    void Cleanup();
    void AwakeFromLoad(int mode) {}
    // Builds the physics meshes the usage flags ask for and that are not built yet.
    void AwakeFromLoadThreaded(Mesh& mesh, int usageFlags);
    // The built mesh, built first when needed (null without a physics module).
    void* GetSharedNxMesh(Mesh& mesh);
    void* GetSharedNxConvexMesh(Mesh& mesh);

    // Keeps the physics meshes made from baked streams (empty streams are skipped).
    void LoadBakedStreams(const void* convex, size_t convexSize, const void* triangles, size_t triangleSize);

    bool NeedsRebuild() const { return m_NeedsRebuild; }
    void* GetTriangleMesh() const { return m_TriangleMesh; }
    void* GetConvexMesh() const { return m_ConvexMesh; }

private:
    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    bool m_NeedsRebuild = false;
};
