#pragma once
// The two compact passes that draw visible objects with another shader than their material's:
// the replacement pass (a subshader of a replacement shader chosen by a shader tag: the
// depth-normals texture, replacement renders) and the depth pass (each opaque object's
// shadow-caster pass into a depth target). An object list becomes a render node queue with one
// node per renderer and one packed-key entry per drawn material; the entries sort on the job
// system and the draw function runs as a device command that owns the pass and releases it after
// drawing. Main thread only (the sort uses worker jobs).

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>
#include <map>
#include <string>

class BaseRenderer;
class Camera;
class Shader;
class SharedMaterialData;
struct ShaderReplaceData;
namespace Korvo
{
class Material;
}

// Bits 27-31 the subshader, 19-26 the static batch, 9-18 bits 22-31 of the distance's float
// bits, 4-8 bits 1-5 of the material's instance ID.
uint32_t PackReplacementSortKey(int subShaderIndex, int staticBatchIndex, float distance, int materialInstanceID);

struct RODataReplacement
{
    uint32_t key;
    uint32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
    uint32_t sortingKey;
    uint16_t distanceSortPriority;
};

struct RODataDepthPass
{
    uint32_t key;
    uint32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader; // the replacement shader, or the material's own
    int32_t materialIndex;
    float lodFade;
};

struct ROSorterReplacement
{
    bool operator()(const RODataReplacement& a, const RODataReplacement& b) const
    {
        if (a.sortingKey != b.sortingKey)
            return a.sortingKey < b.sortingKey;
        if (a.key != b.key)
            return a.key < b.key;
        return a.distanceSortPriority > b.distanceSortPriority;
    }
};

struct ROSorterDepthPass
{
    bool operator()(const RODataDepthPass& a, const RODataDepthPass& b) const { return a.key < b.key; }
};

// What a depth entry draws with; equal states batch together.
struct DepthPassRenderState
{
    float lodFade = 0.0f;
    const SharedMaterialData* materialData = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    uint32_t customPropsHash = 0;

    bool operator==(const DepthPassRenderState& other) const;
};

typedef std::map<BaseRenderer*, unsigned int> RendererNodeMap;

class ReplacementPass : public GfxDeviceAsyncCommand::Arg
{
public:
    ReplacementPass();
    ~ReplacementPass() override = default;
    void Prepare(Camera& camera, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement);
    void Prepare(Camera& camera, const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement);
    void PrepareSubset(Korvo::Material* material, int materialIndex, const VisibleNode& node, float distance,
                       const ShaderReplaceData& replacement, RendererNodeMap& nodeMap);
    // Sorts, hands the draw to the device and lets go of this pass.
    void PerformRendering(ShaderPassContext& passContext);

    const dynamic_array<RODataReplacement>& GetEntries() const { return m_Entries; }
    const RenderNodeQueue& GetRenderNodes() const { return m_RenderNodes; }

    RenderNodeQueue m_RenderNodes;
    ShaderPassContext m_PassContext;
    dynamic_array<RODataReplacement> m_Entries;
    JobFence m_SortFence;
    Matrix4x4f m_WorldToCamera;
};

class DepthPass : public GfxDeviceAsyncCommand::Arg
{
public:
    DepthPass();
    void Prepare(Camera& camera, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                 bool disableDynamicBatching);
    void Prepare(Camera& camera, const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                 bool disableDynamicBatching);
    void PrepareSubset(Korvo::Material* material, int materialIndex, const VisibleNode& node, float distance,
                       const ShaderReplaceData& replacement, RendererNodeMap& nodeMap);
    void PerformRendering(ShaderPassContext& passContext);

    const dynamic_array<RODataDepthPass>& GetEntries() const { return m_Entries; }
    const RenderNodeQueue& GetRenderNodes() const { return m_RenderNodes; }

    RenderNodeQueue m_RenderNodes;
    ShaderPassContext m_PassContext;
    dynamic_array<RODataDepthPass> m_Entries;
    JobFence m_SortFence;
    Matrix4x4f m_WorldToCamera;
    bool m_DisableDynamicBatching = false;
};

// The draw functions the device runs.
void ReplacementPassJob(void* pass);
void DepthPassJob(void* pass);

// For the render manager's current camera; an empty tag is no tag.
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& passContext);
void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& passContext);
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                                  ShaderPassContext& passContext);
void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                                  ShaderPassContext& passContext);
void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                          bool disableDynamicBatching, ShaderPassContext& passContext);
void RenderSceneDepthPass(const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                          bool disableDynamicBatching, ShaderPassContext& passContext);

// The camera's depth and replacement hooks and the loops' depth-texture passes.
void InstallReplacementRenderLoop();
