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
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <cstdint>

struct ActiveLight;
struct ActiveLights;
struct ShadowCullData;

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
    float m_ShadowDistance = 0.0f;
    float m_ShadowSphereRadius = 0.0f;
    RenderLoopStats m_Stats;
};

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool disableDynamicBatching, const ActiveLights& activeLights, bool clearTarget,
                               int renderFlags);

// Plugs the forward loop into the render loop paths.
void InstallForwardShaderRenderLoop();
