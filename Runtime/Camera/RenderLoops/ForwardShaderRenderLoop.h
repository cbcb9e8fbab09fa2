#pragma once
// The forward render loop: draws one list of visible objects of a camera with forward shading.
// Every object gets a subshader (forward, or vertex-lit on the vertex-lit path) and its forward
// lights block; every suitable pass of it becomes a RenderPassData entry. The entries are sorted
// on the job system (opaque: state first, coarse front to back; transparent: back to front), then
// drawn in order, setting the pass only when the state differs from the previous entry's and
// handing the draws to a BatchRenderer.
//
// The loop object lives on the stack of one DoForwardShaderRenderLoop call. Main thread only,
// except the sort, whose jobs read the object list and the entries until the sort fence completes.

#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <cstdint>

struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct ShadowCullData;
struct ShadowMapJobHeader;
class RenderTexture;
class ShadowMapCache;
class Texture;

// The shadow work of one shadow-casting light in one loop call: the receivers' bounds, then the
// map taken from the camera's cache or prepared, and once rendered the texture receivers sample.
struct ForwardShadowMap
{
    const ActiveLight* light = nullptr;
    Texture* texture = nullptr;
    Matrix4x4f shadowMatrix;
    MinMaxAABB receiverBounds;
    ShadowCachingData* cachedData = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr; // one reference, released at the end of the call
};

// Records a receiver of a light other than the main shadow light: grows the light's record, or
// appends one unless a local light lies wholly beyond the shadow distance.
void PutAdditionalShadowLight(const AABB& receiverBounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
                              float shadowDistance, dynamic_array<ForwardShadowMap>& maps);
// Takes the light's map from the cache, or prepares it.
void SetupLightContext(ForwardShadowMap& map, const ActiveLight& light, const CullResults& cullResults,
                       ShadowMapCache* cache);

// The per-object shader state the loops compare to skip redundant pass changes.
struct BasicShaderRenderState
{
    Korvo::Material* material = nullptr;
    Shader* shader = nullptr;
    uint32_t customPropsHash = 0xFFFFFFFFu;
    uint16_t subShaderWord = 0xFFFF; // subshader index with the odd-negative-scale bit on top
    uint8_t receiveShadows = 0;
    LightmapIndices lightmapIndex{0xFFFF, 0xFFFF};
    float lodFade = -1.0f;

    void Init(const RenderObjectData& object);
    // Fades of different sign classes (zero, positive, negative) differ; negative ones within 1e-6
    // are equal; zero or positive ones are equal within the same sixteenth.
    bool IsDifferent(const BasicShaderRenderState& other) const;
};
bool LODFadesDiffer(float a, float b);

enum
{
    kRenderPassDataPassIndexMask = 0xFF,
    kRenderPassDataTypeShift = 8,
    kRenderPassDataFirstPass = 1u << 24,
    kRenderPassDataMultiPass = 1u << 25,
    // Bytes of light block reserved per object: the header and one light pointer.
    kForwardLightsBytesPerObject = int(sizeof(ForwardLightsBlock) + sizeof(const ActiveLight*)),
};

struct RenderObjectDataCold
{
    uint32_t forwardLightsOffset;
};

struct RenderPassData
{
    Vistrel::Pass* pass;
    uint32_t roIndex;
    uint32_t data;

    int GetPassIndex() const { return int(data & kRenderPassDataPassIndexMask); }
    ShaderPassType GetPassType() const { return ShaderPassType((data >> kRenderPassDataTypeShift) & 0xFF); }
};

// Packs the data word of an entry.
inline uint32_t MakeRenderPassDataWord(int passIndex, ShaderPassType type, bool first, bool multiPass)
{
    return (uint32_t(passIndex) & 0xFF) | ((uint32_t(type) & 0xFF) << kRenderPassDataTypeShift) |
           (first ? uint32_t(kRenderPassDataFirstPass) : 0u) | (multiPass ? uint32_t(kRenderPassDataMultiPass) : 0u);
}

// The upper-case light-mode name of a pass type; null outside 0 to 11.
const char* GetShaderPassTypeName(ShaderPassType type);

bool IsPassSuitable(unsigned renderOptions, unsigned requiredOptions, ShaderPassType type, bool lightmapped,
                    bool useRGBMVertexLightmaps, bool vertexLit, bool hasAdditionalLights);

// Extra sort jobs for n entries: clamp(floor(log2 n) - 5, 0, 4).
int CalculateSortExtraJobCount(size_t entryCount);

// Whether opaque entries sort by a coarse distance before state: mode 1 (front to back) does,
// mode 2 does not, and the default mode 0 does unless the GPU removes hidden surfaces itself.
bool SortsOpaqueByDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces);

struct ForwardShaderRenderState
{
    BasicShaderRenderState basic;
    Vistrel::Pass* pass = nullptr;
    const ForwardLightsBlock* lightsBlock = nullptr;

    bool operator==(const ForwardShaderRenderState& other) const;
    bool operator!=(const ForwardShaderRenderState& other) const { return !(*this == other); }
};

class ForwardShaderRenderLoop
{
public:
    ForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects);
    ForwardShaderRenderLoop(const ForwardShaderRenderLoop&) = delete;
    ForwardShaderRenderLoop& operator=(const ForwardShaderRenderLoop&) = delete;

    template <bool Opaque>
    struct RenderObjectSorter
    {
        const ForwardShaderRenderLoop* loop;
        bool sortByDistance;
        bool operator()(const RenderPassData& a, const RenderPassData& b) const;
    };

    template <bool Opaque>
    void SortRenderPassData(JobFence& fence, dynamic_array<RenderPassData>& passes, bool sortByDistance);

    void PerformRendering(JobFence& sortFence, const ActiveLight* mainShadowLight, const ShadowCullData& cullData,
                          bool disableDynamicBatching, bool clearTarget, bool opaque, int renderFlags);

    // Sets up every shadow record; the main shadow light, or null when it gets no map.
    const ActiveLight* PrepareShadowMaps(const ActiveLight* mainShadowLight, const CullResults& cullResults);
    void RenderLightShadowMaps(ForwardShadowMap& map, bool softShadows, bool, ShaderPassContext& passContext);
    RenderTexture* CollectShadows(ShadowCachingData& data, const SharedLightData& light, bool, bool,
                                  ShaderPassContext& passContext);
    void SetLightShadowProps(const SharedLightData& light, Texture* shadowMap, const Matrix4x4f& shadowMatrix,
                             ShaderPassContext& passContext) const;
    void CleanupShadowJobHeaders();
    // The shadow of a receiver's base pass: its main light's map when it has one.
    void SetupBaseShadows(const ForwardLightsBlock& block, const ActiveLight* mainShadowLight, bool receiveShadows,
                          bool softShadows, ShaderPassContext& passContext);
    // The record of a light: the main one or an additional one; null when it has none.
    const ForwardShadowMap* FindShadowMap(const ActiveLight* light, const ActiveLight* mainShadowLight) const;

    const ForwardLightsBlock* GetLightsBlock(uint32_t roIndex) const
    {
        return reinterpret_cast<const ForwardLightsBlock*>(m_ForwardLightsBuffer.data() +
                                                           m_ObjectsCold[roIndex].forwardLightsOffset);
    }

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    dynamic_array<RenderObjectDataCold> m_ObjectsCold;
    dynamic_array<unsigned char> m_ForwardLightsBuffer;
    dynamic_array<RenderPassData> m_RenderPasses;
    ForwardShadowMap m_MainShadowMap;
    dynamic_array<ForwardShadowMap> m_ShadowMaps;
    float m_ShadowDistance = 0.0f;
    float m_ShadowSphereRadius = 0.0f;
    RenderLoopStats m_Stats;
};

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool disableDynamicBatching, const ActiveLights& activeLights, bool clearTarget,
                               int renderFlags);

// Plugs the forward loop into the render loop paths.
void InstallForwardShaderRenderLoop();
