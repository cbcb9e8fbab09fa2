#pragma once
// Start-up shared by the mesh fuzzers and benchmarks: object classes registered once and log
// output discarded; and the operations that trust a loaded mesh's ranges, run over what was accepted.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace meshsetup
{
inline void StartUp()
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Mesh();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        return true;
    }();
    (void)s_Started;
}

// Runs what reads the stored ranges unchecked: bounds, triangles, the upload conversion, skin forms.
inline void UseLoadedMesh(Mesh& mesh)
{
    mesh.RecalculateBoundsInternal();
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
        ::AppendTriangles(triangles, i, mesh.GetSharedMeshData().m_SubMeshes, mesh.GetSharedMeshData());
    dynamic_array<SubMesh> subMeshes(mesh.GetSharedMeshData().m_SubMeshes);
    dynamic_array<uint16_t> indices(mesh.GetSharedMeshData().m_IndexBuffer.size() / 2, kMemTempAlloc);
    if (!indices.empty())
        std::memcpy(indices.data(), mesh.GetSharedMeshData().m_IndexBuffer.data(), indices.size() * 2);
    ConvertSubMeshesToTriangles(subMeshes, indices);
    mesh.GetSkinInfluence(2);
    mesh.GetSkinInfluence(1);
    if (mesh.GetSharedMeshData().m_BindPose.size() < 4096)
        mesh.GetCachedBonesBounds();
}
} // namespace meshsetup
