#include "Runtime/ScriptApi/StaticBatching.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ReravUveruv
{
namespace
{
using MeshInstance = MeshSubsetCombineUtility::MeshInstance;
using SubMeshInstance = MeshSubsetCombineUtility::SubMeshInstance;

InternalCall<ScriptingObject* (*)(ScriptingArray*, ScriptingString*)> s_CombineVertices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_StaticBatchingUtility_InternalCombineVertices));
InternalCall<void (*)(ScriptingArray*, ScriptingObject*)> s_CombineIndices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_StaticBatchingUtility_InternalCombineIndices));

template <class T>
Ref<Array<T>> ToArray(const Ref<List<T>>& list)
{
    Ref<Array<T>> array = ScriptRuntime::NewArray<T>(size_t(list->Count()));
    for (int32_t i = 0; i < list->Count(); ++i)
        (*array)[size_t(i)] = (*list)[i];
    return array;
}

std::string FormatTwo(const char* format, int32_t first, int32_t second)
{
    std::string text = format;
    for (const auto& [token, value] : {std::pair<std::string, int32_t>{"{0}", first}, {"{1}", second}})
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
            text.replace(at, token.size(), std::to_string(value));
    return text;
}

// Whether a material's shader turns batching off.
bool DisablesBatching(const Ref<Material>& material)
{
    if (!material)
        return false;
    Ref<Shader> shader = material->get_shader();
    return shader && shader->get_disableBatching();
}
} // namespace

// [SECTION] StaticBatchingUtility

void StaticBatchingUtility::Combine(Ref<GameObject> root) { InternalStaticBatchingUtility::CombineRoot(root); }

Ref<Mesh> StaticBatchingUtility::InternalCombineVertices(Ref<Array<MeshInstance>> meshes, String meshName)
{
    return Ref<Mesh>(static_cast<Mesh*>(s_CombineVertices(meshes.Get(), meshName.Get())));
}

void StaticBatchingUtility::InternalCombineIndices(Ref<Array<SubMeshInstance>> subMeshes, Ref<Mesh> combinedMesh)
{
    s_CombineIndices(subMeshes.Get(), combinedMesh.Get());
}

// [SECTION] InternalStaticBatchingUtility

void InternalStaticBatchingUtility::CombineRoot(Ref<GameObject> root) { Combine(root, false, false); }

void InternalStaticBatchingUtility::Combine(Ref<GameObject> root, bool onlyStatic, bool editorPass)
{
    Ref<Array<Ref<GameObject>>> all = Object::FindObjectsOfType<GameObject>();
    Ref<Transform> rootTransform = root ? root->get_transform() : Ref<Transform>();
    Ref<List<Ref<GameObject>>> kept = ScriptRuntime::New<List<Ref<GameObject>>>();
    for (size_t i = 0; all && i < all->GetLength(); ++i)
    {
        Ref<GameObject> go = (*all)[i];
        if (!go)
            continue;
        if (root && !go->get_transform()->IsChildOf(rootTransform))
            continue;
        if (onlyStatic && !go->get_isStaticBatchable())
            continue;
        kept->Add(go);
    }
    CombineGameObjects(ToArray(kept), root, editorPass);
}

void InternalStaticBatchingUtility::CombineGameObjects(Ref<Array<Ref<GameObject>>> objects, Ref<GameObject> root,
                                                       bool editorPass)
{
    if (!objects)
        Scripting::RaiseNullException("%s", "");
    Matrix4x4 batchMatrix = Matrix4x4::identity();
    Ref<Transform> rootTransform;
    if (root)
    {
        rootTransform = root->get_transform();
        batchMatrix = rootTransform->get_worldToLocalMatrix();
    }

    // The class library's array sort: unstable, objects of equal keys keep no defined order.
    Ref<SortGO> sorter = ScriptRuntime::New<SortGO>();
    std::vector<Ref<GameObject>> sorted(objects->begin(), objects->end());
    std::sort(sorted.begin(), sorted.end(), [&](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        return sorter->Compare(Ref<ScriptingObject>(a.Get()), Ref<ScriptingObject>(b.Get())) < 0;
    });

    int32_t batchIndex = 0;
    int32_t vertexCount = 0;
    Ref<List<MeshInstance>> meshes = ScriptRuntime::New<List<MeshInstance>>();
    Ref<List<SubMeshInstance>> subMeshes = ScriptRuntime::New<List<SubMeshInstance>>();
    Ref<List<Ref<GameObject>>> subMeshObjects = ScriptRuntime::New<List<Ref<GameObject>>>();
    for (const Ref<GameObject>& go : sorted)
    {
        Ref<MeshFilter> filter = go->GetComponent<MeshFilter>();
        if (!filter)
            continue;
        Ref<Mesh> mesh = filter->get_sharedMesh();
        if (!mesh || (!editorPass && !mesh->get_canAccess()))
            continue;
        Ref<Renderer> renderer = filter->GetComponent<Renderer>();
        if (!renderer || !renderer->get_enabled() || renderer->get_staticBatchIndex() != 0)
            continue;
        Ref<Array<Ref<Material>>> materials = renderer->get_sharedMaterials();
        if (std::any_of(materials->begin(), materials->end(), DisablesBatching))
            continue;
        const int32_t meshVertexCount = mesh->get_vertexCount();
        if (meshVertexCount == 0)
            continue;
        Ref<MeshRenderer> meshRenderer = As<MeshRenderer>(renderer.Get());
        Ref<Mesh> extraStreams = meshRenderer ? meshRenderer->get_additionalVertexStreams() : Ref<Mesh>();
        if (extraStreams && extraStreams->get_vertexCount() != meshVertexCount)
            continue;

        if (vertexCount + meshVertexCount > kMaxVerticesInBatch)
        {
            MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
            meshes->Clear();
            subMeshes->Clear();
            subMeshObjects->Clear();
            ++batchIndex;
            vertexCount = 0;
        }

        MeshInstance instance = {};
        instance.meshInstanceID = mesh->GetInstanceID();
        instance.rendererInstanceID = renderer->GetInstanceID();
        instance.additionalVertexStreamsMeshInstanceID = extraStreams ? extraStreams->GetInstanceID() : 0;
        instance.transform = batchMatrix * filter->get_transform()->get_localToWorldMatrix();
        instance.lightmapScaleOffset = renderer->get_lightmapScaleOffset();
        instance.realtimeLightmapScaleOffset = renderer->get_realtimeLightmapScaleOffset();
        meshes->Add(instance);

        int32_t materialCount = int32_t(materials->GetLength());
        const int32_t subMeshCount = mesh->get_subMeshCount();
        if (materialCount > subMeshCount)
        {
            const std::string warning = FormatTwo(StaticBatchingText::kTooManyMaterials, materialCount, subMeshCount);
            Debug::LogWarning(Ref<ScriptingObject>(String(warning).Get()), renderer);
            Ref<Array<Ref<Material>>> kept = ScriptRuntime::NewArray<Ref<Material>>(size_t(subMeshCount));
            for (int32_t j = 0; j < subMeshCount; ++j)
                (*kept)[size_t(j)] = (*materials)[size_t(j)];
            renderer->set_sharedMaterials(kept);
            materialCount = subMeshCount;
        }
        for (int32_t j = 0; j < std::min(materialCount, subMeshCount); ++j)
        {
            SubMeshInstance subMesh = {};
            subMesh.meshInstanceID = mesh->GetInstanceID();
            subMesh.vertexOffset = vertexCount;
            subMesh.gameObjectInstanceID = go->GetInstanceID();
            subMesh.subMeshIndex = j;
            subMesh.transform = instance.transform;
            subMeshes->Add(subMesh);
            subMeshObjects->Add(go);
        }
        vertexCount += meshVertexCount;
    }
    MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
}

void InternalStaticBatchingUtility::MakeBatch(Ref<List<MeshInstance>> meshes, Ref<List<SubMeshInstance>> subMeshes,
                                              Ref<List<Ref<GameObject>>> subMeshObjects, Ref<Transform> rootTransform,
                                              int32_t batchIndex)
{
    if (meshes->Count() < 2)
        return;
    std::string name = StaticBatchingText::kMeshNamePrefix;
    name += rootTransform ? rootTransform->get_name().ToUTF8() : StaticBatchingText::kMeshNameWithoutRoot;
    name += StaticBatchingText::kMeshNameSuffix;
    if (batchIndex > 0)
        name += StaticBatchingText::kBatchNumberSeparator + std::to_string(batchIndex + 1);

    Ref<Mesh> combined = StaticBatchingUtility::InternalCombineVertices(ToArray(meshes), String(name));
    StaticBatchingUtility::InternalCombineIndices(ToArray(subMeshes), combined);

    for (int32_t i = 0; i < subMeshes->Count(); ++i)
    {
        const SubMeshInstance& subMesh = (*subMeshes)[i];
        Ref<GameObject> go = (*subMeshObjects)[i];
        go->GetComponent<MeshFilter>()->set_sharedMesh(combined);
        Ref<Renderer> renderer = go->GetComponent<Renderer>();
        renderer->SetSubsetIndex(subMesh.subMeshIndex, i);
        renderer->set_staticBatchRootTransform(rootTransform);
        // Disabled and enabled again: it re-enters the scene with its new mesh and bounds.
        renderer->set_enabled(false);
        renderer->set_enabled(true);
        if (Ref<MeshRenderer> meshRenderer = As<MeshRenderer>(renderer.Get()))
            meshRenderer->set_additionalVertexStreams(Ref<Mesh>());
    }
}

// [SECTION] SortGO

int32_t SortGO::Compare(Ref<ScriptingObject> a, Ref<ScriptingObject> b)
{
    if (a.Get() == b.Get())
        return 0;
    Ref<Renderer> first = GetRenderer(As<GameObject>(a.Get()));
    Ref<Renderer> second = GetRenderer(As<GameObject>(b.Get()));
    const int32_t materialA = GetMaterialId(first), materialB = GetMaterialId(second);
    if (materialA != materialB)
        return materialA < materialB ? -1 : 1;
    const int32_t lightmapA = GetLightmapIndex(first), lightmapB = GetLightmapIndex(second);
    return lightmapA == lightmapB ? 0 : lightmapA < lightmapB ? -1 : 1;
}

Ref<Renderer> SortGO::GetRenderer(Ref<GameObject> go)
{
    if (!go)
        return Ref<Renderer>();
    Ref<MeshFilter> filter = go->GetComponent<MeshFilter>();
    return filter ? filter->GetComponent<Renderer>() : Ref<Renderer>();
}

int32_t SortGO::GetMaterialId(Ref<Renderer> renderer)
{
    if (!renderer)
        return 0;
    Ref<Material> material = renderer->get_sharedMaterial();
    return material ? material->GetInstanceID() : 0;
}

int32_t SortGO::GetLightmapIndex(Ref<Renderer> renderer) { return renderer ? renderer->get_lightmapIndex() : -1; }

void RegisterStaticBatchingClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MeshSubsetCombineUtility>(kEngineNameSpace, "MeshSubsetCombineUtility");
    image.ValueType<MeshInstance>(kEngineNameSpace, "MeshInstance")
        .DeclaringType<MeshSubsetCombineUtility>()
        .Field("meshInstanceID", &MeshInstance::meshInstanceID)
        .Field("rendererInstanceID", &MeshInstance::rendererInstanceID)
        .Field("additionalVertexStreamsMeshInstanceID", &MeshInstance::additionalVertexStreamsMeshInstanceID)
        .Field("transform", &MeshInstance::transform)
        .Field("lightmapScaleOffset", &MeshInstance::lightmapScaleOffset)
        .Field("realtimeLightmapScaleOffset", &MeshInstance::realtimeLightmapScaleOffset);
    image.ValueType<SubMeshInstance>(kEngineNameSpace, "SubMeshInstance")
        .DeclaringType<MeshSubsetCombineUtility>()
        .Field("meshInstanceID", &SubMeshInstance::meshInstanceID)
        .Field("vertexOffset", &SubMeshInstance::vertexOffset)
        .Field("gameObjectInstanceID", &SubMeshInstance::gameObjectInstanceID)
        .Field("subMeshIndex", &SubMeshInstance::subMeshIndex)
        .Field("transform", &SubMeshInstance::transform);
    image.Class<StaticBatchingUtility>(kEngineNameSpace, "StaticBatchingUtility")
        .Method<&StaticBatchingUtility::Combine>("Combine")
        .Method<&StaticBatchingUtility::InternalCombineVertices>("InternalCombineVertices")
        .Method<&StaticBatchingUtility::InternalCombineIndices>("InternalCombineIndices");
    image.Class<InternalStaticBatchingUtility>(kEngineNameSpace, "InternalStaticBatchingUtility")
        .Method<&InternalStaticBatchingUtility::CombineRoot>("CombineRoot")
        .Method<&InternalStaticBatchingUtility::Combine>("Combine")
        .Method<&InternalStaticBatchingUtility::CombineGameObjects>("CombineGameObjects")
        .Method<&InternalStaticBatchingUtility::MakeBatch>("MakeBatch");
    image.Class<SortGO>(kEngineNameSpace, "SortGO")
        .Method<&SortGO::Compare>("Compare")
        .Method<&SortGO::GetRenderer>("GetRenderer")
        .Method<&SortGO::GetMaterialId>("GetMaterialId")
        .Method<&SortGO::GetLightmapIndex>("GetLightmapIndex");
}
}
