#pragma once
// LightmapSettings (class 157, per-scene manager slot 25): a scene's baked lightmaps, the
// directional lightmap mode, its light-probe asset, its GI settings and GI scene mapping, and the
// share of worker threads realtime GI may use. At run time it keeps the texture-ID tables the render
// code binds per renderer: one pair per baked lightmap (Rebuild) and one triple per realtime GI
// atlas (given by the GI bridge). Additive scene loads append their lightmaps and GI mapping to the
// current settings and shift the loaded renderers' 16-bit lightmap indices; unloading a scene
// removes its part and shifts the rest back; an active-scene change moves the merged state into the
// new active scene's settings. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdint>
#include <type_traits>

class AwakeFromLoadQueue;
class KorvoScene;
class LightProbes;
class Renderer;
class Texture2D;

// One baked lightmap: the colour lightmap and the second texture of a directional pair.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    static constexpr bool kMightContainPPtr = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

struct LightmapTextureIDPair
{
    TextureID lightmap = 0;
    TextureID indirectLightmap = 0;
};

// The textures of one realtime GI atlas.
struct RealtimeLightmapIDData
{
    TextureID lightmap = 0;
    TextureID directionality = 0;
    TextureID normal = 0;
};

class LightmapSettings : public LevelGameManager
{
    KORVO_DECLARE_OBJECT(LightmapSettings, LevelGameManager, 157)
    KORVO_DECLARE_SERIALIZE
public:
    // Baked indices at and above this value are markers (0xFFFE, 0xFFFF: no lightmap).
    static const int kMaxLightmaps = 0xFFFD;

    LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override {}
    // Refuses lightmaps beyond the limit (one log line), then Rebuild.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();
    static void CleanupClass();

    // [SECTION] Texture-ID tables
    void Rebuild();
    void SetDynamicGILightmapTextures(const RealtimeLightmapIDData* ids, size_t count);
    // The pair of a baked index, or the fallback pair (0, 0) at or beyond the table.
    const LightmapTextureIDPair& GetLightmapTexturePair(int index) const;
    // The triple of a realtime index, or the fallback triple (0, 0, 0) beyond the table.
    const RealtimeLightmapIDData& GetRealtimeLightmapTextures(int index) const;
    const dynamic_array<LightmapTextureIDPair>& GetLightmapTextureIDs() const { return m_LightmapTextureIDs; }
    const dynamic_array<RealtimeLightmapIDData>& GetRealtimeTextureIDs() const { return m_RealtimeTextureIDs; }
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // [SECTION] Light probes
    LightProbes* GetLightProbes() const;
    void SetLightProbes(LightProbes* probes);
    bool AreLightProbesBaked() const;
    bool HasLightProbeTetrahedra() const;
    void GetInterpolatedLightProbe(const Vector3f& position, int& cell, SphericalHarmonicsL2& out) const;
    void GetNonInterpolatedLightProbe(int index, SphericalHarmonicsL2& out) const;

    // [SECTION] Lightmaps and scenes
    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    int GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int usage) { m_RuntimeCPUUsage = usage; }

    // False (nothing appended, one error) when the total would pass kMaxLightmaps.
    bool AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    LightmapIndexShift RemoveLightmaps(int sceneHandle);
    void SetSceneHandle(int sceneHandle);
    // Whether `count` more lightmaps fit.
    bool CanAppendLightmaps(size_t count) const { return m_Lightmaps.size() + count <= size_t(kMaxLightmaps); }

    static void DidChangeActiveScene(KorvoScene* previous, KorvoScene* next);

    int m_LightmapsMode;
    int m_RuntimeCPUUsage;

private:
    dynamic_array<LightmapTextureIDPair> m_LightmapTextureIDs;
    dynamic_array<RealtimeLightmapIDData> m_RealtimeTextureIDs;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_LightmapSceneRanges;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
};

void RegisterClass_LightmapSettings();

// The active scene's lightmap settings; GetLightmapSettings needs them to exist.
LightmapSettings& GetLightmapSettings();
LightmapSettings* GetLightmapSettingsPtr();
// The current settings' GI settings (defaults without settings).
const GISettings& GetGISettings();

// The texture's ID, or the built-in black texture's for null.
TextureID GetTextureIDOrBlackFallback(Texture2D* texture);

// Scene callbacks (registered at runtime start). Modes 1 and 5 merge into the current settings.
void PostLoadSceneStatic_LightmapSettings(int sceneHandle, AwakeFromLoadQueue& queue, int mode);
void MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue);
void DidUnloadScene(int sceneHandle);

// A renderer's indices shifted in place: baked indices below 0xFFFE at or above bakedFirst move by
// bakedAmount, realtime ones likewise. A result that would reach 0xFFFE (or drop below 0) is refused
// and the index kept; returns the number of refused shifts.
int ShiftLightmapIndices(Renderer& renderer, int bakedFirst, int bakedAmount, int realtimeFirst, int realtimeAmount);
// The merge's shift of every loaded renderer of the queue's component list (missing objects are
// skipped); returns the number of refused shifts.
int ShiftLoadedRendererLightmapIndices(const AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset);

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersionSmallerOrEqual(3))
            m_LightmapsMode = 1;
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}
