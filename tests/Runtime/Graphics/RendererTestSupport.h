#pragma once
// The renderer test fixture over the renderer world (RendererWorld.h): a recording device with a
// fresh vertex format manager per test, active game objects, and meshes with several sub-meshes. Each test
// leaves an empty renderer scene and empty update lists behind.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Graphics/Mesh/MeshGfxFixture.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace renderertest
{
// A channel assignment that reads the positions (and the normals when asked).
inline ChannelAssigns PositionChannels(bool normals = false)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (normals)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    return channels;
}
} // namespace renderertest

class RendererWorldFixture : public MeshGfxFixture
{
protected:
    RendererWorldFixture()
    {
        renderertest::StartWorld();
        Korvo::GetRendererScene().Clear();
        Renderer::UpdateAllRenderersInternal(true);
    }
    ~RendererWorldFixture() override
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        for (int id : meshIDs) // a test may have destroyed its mesh
            if (Object* m = Object::IDToPointer(id))
                DestroySingleObject(m);
        Renderer::UpdateAllRenderersInternal(true);
        Korvo::GetRendererScene().Clear();
        CleanupMeshIDGenerator();
    }

    // An active game object with a Transform.
    Korvo::GameObject* MakeObject(const char* name = "Thing")
    {
        Korvo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        objects.push_back(go);
        return go;
    }
    static Transform& TransformOf(Korvo::GameObject& go) { return *static_cast<Transform*>(go.QueryComponentTransform()); }
    template <class T>
    T* Add(Korvo::GameObject& go)
    {
        std::string error;
        Korvo::Component* c = AddComponent(go, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(c, nullptr) << error;
        return static_cast<T*>(c);
    }
    // A game object with a filter showing the mesh and a renderer with one null material per sub-mesh.
    MeshRenderer* MakeDrawn(Mesh* mesh, const char* name = "Drawn")
    {
        Korvo::GameObject* go = MakeObject(name);
        Add<MeshFilter>(*go)->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = Add<MeshRenderer>(*go);
        if (mesh)
            renderer->SetMaterialCount(mesh->GetSubMeshCount());
        return renderer;
    }

    // A unit cube's 8 corners (offset by `at`) and one triangle-list sub-mesh per group of faces:
    // faceCounts[i] faces (two triangles each) for sub-mesh i, taken in turn from the 6 faces.
    Mesh* MakeCube(const std::vector<int>& faceCounts = {3, 3}, const Vector3f& origin = Vector3f(0, 0, 0))
    {
        static const uint16_t kFaces[6][6] = {{0, 1, 2, 0, 2, 3}, {4, 6, 5, 4, 7, 6}, {0, 4, 5, 0, 5, 1},
                                              {3, 2, 6, 3, 6, 7}, {0, 3, 7, 0, 7, 4}, {1, 5, 6, 1, 6, 2}};
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        mesh->SetName("Cube");
        mesh->ResizeVertices(8, 1u << kShaderChannelVertex);
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (int i = 0; i < 8; ++i)
            p[i] = origin + Vector3f((i & 1) ^ ((i >> 1) & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        int face = 0;
        for (int count : faceCounts)
        {
            SubMesh sm;
            sm.firstByte = uint32_t(data.m_IndexBuffer.size());
            sm.indexCount = uint32_t(count * 6);
            sm.vertexCount = 8;
            for (int f = 0; f < count; ++f, ++face)
                for (uint16_t index : kFaces[face % 6])
                {
                    const size_t at = data.m_IndexBuffer.size();
                    data.m_IndexBuffer.resize_initialized(at + 2, 0);
                    std::memcpy(&data.m_IndexBuffer[at], &index, 2);
                }
            data.m_SubMeshes.push_back(sm);
        }
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        mesh->RecalculateBounds();
        return mesh;
    }

    // Reads the object with the tolerant reader from a value stored with its own type tree.
    template <class Stored>
    static void SafeReadObject(const Stored& storedValue, Object& object, TransferInstructionFlags flags)
    {
        Stored stored = storedValue;
        TypeTree tree;
        serializetest::GenerateTree(stored, tree, flags);
        dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored, flags);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
    }

    // "DrawBuffers" entries' ranges as "topology:firstByte+count".
    std::vector<std::string> DrawnRanges() const
    {
        std::vector<std::string> out;
        const GfxCallLog draws = device->Log().Filter({"DrawBuffers"});
        for (const GfxCall& call : draws.Calls())
        {
            const size_t open = call.args.find("], [") + 4;
            const std::string range = call.args.substr(open, call.args.find(']', open) - open);
            out.push_back(range.substr(0, range.find(' ')));
        }
        return out;
    }

    std::vector<Korvo::GameObject*> objects;
    std::vector<int> meshIDs;
};
