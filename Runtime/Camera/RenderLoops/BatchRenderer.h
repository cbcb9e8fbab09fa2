#pragma once
// The batch renderer through which the render loops draw visible objects, and the per-object
// built-in shader constants. Consecutive objects that share the pass's channel assignment and the
// renderer type, whose renderers allow batching and whose pass reads vertex positions, collect in a
// run that the renderer's multi-object draw gets in one call; everything else is drawn at once.
//
// Per-object constants are written by number into the device's built-in values and into the
// instance property sheet, which is flushed to the device before the next draw. The three caches
// apply a known state when they are made and then only changes.
//
//   BatchRenderer batch(stats);
//   batch.SetRenderNodes(&queue);
//   for (...) { /* apply the pass */ batch.Add(node, subset, channels); }
//   batch.Flush();
//
// A batch renderer and its caches live on the stack of one loop pass. Main thread only.

#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class RenderNodeQueue;
class ShaderPassContext;
struct BuiltinShaderParamValues;

// Built-in values the per-object constants write, by table number.
enum
{
    kShaderVecWorldTransformParams = 37,
    kShaderVecLightmapST = 61,
    kShaderVecDynamicLightmapST = 62,
    kShaderVecSHAr = 63, // then SHAg, SHAb, SHBr, SHBg, SHBb, SHC
    kShaderVecSHC = 69,
    kShaderVecSpecCube0HDR = 107, // then BoxMax, BoxMin, ProbePosition; probe 1 from 111
    kShaderVecSpecCube1HDR = 111,
    kShaderTexEnvSpecCube0 = 19,
    kShaderTexEnvSpecCube1 = 20,
};

struct RenderLoopStats
{
    int singleDraws = 0;   // objects drawn alone
    int runs = 0;          // multi-object draws
    int runObjects = 0;    // objects drawn in them
};

// The instance property sheet: values set here go to the device's built-in values at once and to
// the sheet, which PerformFlushProperties hands to the device.
class ApplyBuiltinInstanceProperty : public ShaderPropertySheet
{
public:
    ApplyBuiltinInstanceProperty();
    void Init(GfxDevice& device);

    void SetBuiltinVector(int index, const Vector4f& value);
    void SetBuiltinTexture(int index, TextureID texture, TextureDimension dimension);
    // The sheet's values to the device (copied), then the sheet is emptied.
    void PerformFlushProperties();
    void FlushPropertiesIfAny()
    {
        if (GetPropertyCount() > 0)
            PerformFlushProperties();
    }
    GfxDevice& GetDevice() const { return *m_Device; }

protected:
    BuiltinShaderParamValues* m_BuiltinParams = nullptr;
    GfxDevice* m_Device = nullptr;
};

class BatchRenderer : public ApplyBuiltinInstanceProperty
{
public:
    // Binds to the current device.
    explicit BatchRenderer(RenderLoopStats& stats);
    // A pending run is drawn, never dropped.
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // The queue the node forms read; null: the node forms do nothing.
    void SetRenderNodes(const RenderNodeQueue* nodes) { m_RenderNodes = nodes; }
    void SetDynamicBatching(bool enabled) { m_DynamicBatching = enabled; }
    bool GetDynamicBatching() const { return m_DynamicBatching; }

    void Add(int nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    void Add(BaseRenderer* renderer, const BaseRenderer::TransformInfo& transformInfo, int subsetIndex,
             const ChannelAssigns* channels);
    // Draw one object at once without flushing the pending run.
    void RenderSingle(int nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    void RenderSingle(BaseRenderer* renderer, const BaseRenderer::TransformInfo& transformInfo, int subsetIndex,
                      const ChannelAssigns* channels);
    // Draws the pending run and empties it.
    void Flush();

    size_t GetPendingCount() const { return m_BatchInstances.size(); }

private:
    void AddInstance(const Matrix4x4f& matrix, int transformType, BaseRenderer* renderer, int nodeIndex,
                     int subsetIndex, int rendererType, bool allowsBatching, const ChannelAssigns* channels);
    void DrawInstance(const BatchInstanceData& instance, const ChannelAssigns& channels);

    dynamic_array<BatchInstanceData> m_BatchInstances;
    const ChannelAssigns* m_ActiveChannels = nullptr;
    int m_ActiveType = -1;
    bool m_DynamicBatching = true;
    RenderLoopStats* m_Stats;
    const RenderNodeQueue* m_RenderNodes = nullptr;
};

// [SECTION] Per-object constants

// |fade| to the device; fade 0 turns both LOD fade keywords off, a negative fade
// "LOD_FADE_PERCENTAGE" on, a positive one "LOD_FADE_CROSSFADE" on.
void SetupLODFade(GfxDevice& device, ShaderPassContext& passContext, float fade);
// The w of "korvo_WorldTransformParams": -1 for an odd-negative (mirrored) scale, else 1.
void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale);

class LightmapSTCache
{
public:
    // Applies the identity transform.
    LightmapSTCache(BatchRenderer& batch, RenderLoopStats& stats);
    // forceIdentity not 0 (a renderer drawn in a static batch), or a renderer without either
    // lightmap: the identity, unless it is the one applied. Otherwise the renderer's two
    // scale-and-offset vectors.
    void Apply(const BaseRenderer& renderer, int forceIdentity);
    void ApplyIdentity();
    bool IsIdentity() const { return m_IsIdentity; }

private:
    bool m_IsIdentity = false;
    BatchRenderer& m_Batch;
    [[maybe_unused]] RenderLoopStats& m_Stats;
};

// The seven SH vectors of a record, into built-in vectors 63 to 69 and the sheet.
void SetSHConstants(ApplyBuiltinInstanceProperty& properties, const SphericalHarmonicsL2& sh);
// Flushes the run first.
void SetSHConstants(BatchRenderer& batch, const SphericalHarmonicsL2& sh);

class SHConstantCache
{
public:
    // Applies the zero coefficients.
    SHConstantCache(BatchRenderer& batch, RenderLoopStats& stats);
    // SetSHConstants when any of the 27 coefficients differs from the record; both records then
    // keep them, as both write the same device vectors.
    void Apply(const SphericalHarmonicsL2& sh, int record = 0);

private:
    SphericalHarmonicsL2 m_Records[2];
    BatchRenderer& m_Batch;
    [[maybe_unused]] RenderLoopStats& m_Stats;
};

// Flushes the run, then the two probes' cubes and values.
void SetReflections(BatchRenderer& batch, const ReflectionSample& sample);

class ReflectionProbeCache
{
public:
    // Applies the default sample.
    ReflectionProbeCache(RenderLoopStats& stats, BatchRenderer& batch);
    // SetReflections when the sample differs from the cached one in any byte.
    void Apply(const ReflectionSample& sample);

private:
    ReflectionSample m_Sample;
    [[maybe_unused]] RenderLoopStats& m_Stats;
    BatchRenderer& m_Batch;
};
