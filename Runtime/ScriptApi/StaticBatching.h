#pragma once
// Static batching from scripts: StaticBatchingUtility.Combine(root) gathers the mesh objects under
// root, orders them by material and lightmap (SortGO), cuts them into batches of at most 64,000
// vertices and has the engine combine each batch into one mesh (the two internal calls). Objects that
// cannot be batched are skipped silently.

#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/MeshFilter.h"

namespace ReravUveruv
{
class MeshSubsetCombineUtility : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MeshSubsetCombineUtility, ScriptingObject)
public:
    struct MeshInstance
    {
        int32_t meshInstanceID;
        int32_t rendererInstanceID;
        int32_t additionalVertexStreamsMeshInstanceID; // 0 when none
        Matrix4x4 transform;
        Vector4 lightmapScaleOffset;
        Vector4 realtimeLightmapScaleOffset;
    };
    struct SubMeshInstance
    {
        int32_t meshInstanceID;
        int32_t vertexOffset; // of the mesh's first vertex in the combined mesh
        int32_t gameObjectInstanceID;
        int32_t subMeshIndex;
        Matrix4x4 transform;
    };
};

// The literals of the combined meshes' names and of the material-count warning.
namespace StaticBatchingText
{
inline constexpr char kMeshNamePrefix[] = "Combined Mesh (";
inline constexpr char kMeshNameWithoutRoot[] = "root: scene";
inline constexpr char kMeshNameSuffix[] = ")";
inline constexpr char kBatchNumberSeparator[] = " ";
// {0} the renderer's material count, {1} the mesh's sub-mesh count.
inline constexpr char kTooManyMaterials[] =
    "The renderer has {0} materials but its mesh has only {1} sub-meshes; static batching keeps the first {1}.";
}

class StaticBatchingUtility : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StaticBatchingUtility, ScriptingObject)
public:
    // Combines every batchable mesh object under root (the whole scene for null).
    static void Combine(Ref<GameObject> root);

    static Ref<Mesh> InternalCombineVertices(Ref<Array<MeshSubsetCombineUtility::MeshInstance>> meshes, String meshName);
    static void InternalCombineIndices(Ref<Array<MeshSubsetCombineUtility::SubMeshInstance>> subMeshes,
                                       Ref<Mesh> combinedMesh);
};

class InternalStaticBatchingUtility : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InternalStaticBatchingUtility, ScriptingObject)
public:
    static constexpr int32_t kMaxVerticesInBatch = 64000;

    static void CombineRoot(Ref<GameObject> root);
    static void Combine(Ref<GameObject> root, bool onlyStatic, bool editorPass);
    static void CombineGameObjects(Ref<Array<Ref<GameObject>>> objects, Ref<GameObject> root, bool editorPass);
    // Nothing for fewer than two meshes.
    static void MakeBatch(Ref<List<MeshSubsetCombineUtility::MeshInstance>> meshes,
                          Ref<List<MeshSubsetCombineUtility::SubMeshInstance>> subMeshes,
                          Ref<List<Ref<GameObject>>> subMeshObjects, Ref<Transform> rootTransform, int32_t batchIndex);
};

// Orders game objects by their first material's instance ID, then by lightmap index.
class SortGO : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SortGO, ScriptingObject)
public:
    int32_t Compare(Ref<ScriptingObject> a, Ref<ScriptingObject> b);
    // The renderer of an object with a MeshFilter, else null.
    static Ref<Renderer> GetRenderer(Ref<GameObject> go);
    static int32_t GetMaterialId(Ref<Renderer> renderer);
    static int32_t GetLightmapIndex(Ref<Renderer> renderer);
};

void RegisterStaticBatchingClasses(ScriptRuntime::ImageBuilder& image);
}
