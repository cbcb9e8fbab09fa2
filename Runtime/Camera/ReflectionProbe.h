#pragma once
// ReflectionProbe (class 215, version 2): a box of influence with the cubemap seen from the probe's
// position. Baked and custom probes show a stored texture; realtime probes render their own through
// the probe manager (ReflectionProbes.h), at once or spread over frames, and receive the result in
// UseRendererResult. While enabled on an active game object the probe is registered with the
// manager. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/BitField.h"

#include <cstdint>
#include <type_traits>

class ProbeRenderer;
class RenderTexture;
class Texture;

class ReflectionProbe : public Behaviour
{
    KORVO_DECLARE_OBJECT(ReflectionProbe, Behaviour, 215)
    KORVO_DECLARE_SERIALIZE
public:
    enum Type
    {
        kTypeCube = 0,
        kTypeQuad = 1,
    };
    enum Mode
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2,
    };
    enum RefreshMode
    {
        kRefreshOnAwake = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };
    enum TimeSlicingMode
    {
        kTimeSlicingAllFacesAtOnce = 0,
        kTimeSlicingIndividualFaces = 1,
        kTimeSlicingNone = 2,
    };

    ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Object and behaviour operations
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // [SECTION] Settings
    int GetType() const { return m_Type; }
    int GetMode() const { return m_Mode; }
    // A changed mode or refresh mode marks the probe dirty; an equal one does nothing.
    void SetMode(int mode);
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode);
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }
    int GetResolution() const { return m_Resolution; }
    // Takes effect with the next texture allocated.
    void SetResolution(int resolution) { m_Resolution = resolution; }
    int GetImportance() const { return m_Importance; }

    // [SECTION] Realtime updates
    // Sets the dirty flag; a registered realtime probe gets one immediate full update.
    void SetProbeDirty();
    bool IsDirty() const { return m_Dirty; }
    void ClearDirty() { m_Dirty = false; }
    // Queues an update and returns its render ID (the frame count when scheduled); while one is
    // under way, that update's ID and nothing queued, unless `force`.
    int ScheduleRender(int timeSlicingMode, PPtr<RenderTexture> targetTexture, bool force);
    bool IsRenderInProgress() const { return m_RenderInProgress; }
    void SetRenderInProgress(bool inProgress) { m_RenderInProgress = inProgress; }
    int GetRenderID() const { return m_RenderID; }
    int GetLastPresentedFrame() const { return m_LastPresentedFrame; }
    PPtr<RenderTexture> GetTargetTexture() const { return m_TargetTexture; }
    // Takes the result of a finished update: into the caller's target when one was given and
    // still exists, else into the probe's own realtime texture.
    void UseRendererResult(ProbeRenderer* renderer);
    // Destroys the realtime texture and forgets it and the assigned renderer.
    void ClearRenderTextures();
    RenderTexture* GetRealtimeTexture() const { return m_RealtimeTexture; }
    bool IsRealtimeResultValid() const { return m_RealtimeResultValid; }
    ProbeRenderer* GetAssignedRenderer() const { return m_AssignedRenderer; }
    void SetAssignedRenderer(ProbeRenderer* renderer) { m_AssignedRenderer = renderer; }

    // [SECTION] What the probe shows
    // Custom: the custom texture; realtime: the presented result, else the built-in black cube;
    // baked: the baked texture; any other mode logs and gives none.
    Texture* GetTexture() const;
    // True while GetTexture() finds no cubemap; warns once each time the cubemap goes missing.
    bool CheckCubemapMissing();
    Vector4f CalculateHDRDecodeValues() const;
    // The box: world position plus offset (not rotated), half the size (neither rotated nor scaled).
    Vector3f GetGlobalCenter() const;
    Vector3f GetGlobalExtents() const;
    AABB GetGlobalAABB() const { return AABB(GetGlobalCenter(), GetGlobalExtents()); }
    int GetLookupIndex() const { return m_LookupIndex; }
    void SetLookupIndex(int index) { m_LookupIndex = index; }

    // Serialized values, read and written directly by scripts, the manager and the loops.
    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_RefreshMode;
    int32_t m_TimeSlicingMode;
    int32_t m_Resolution;
    int32_t m_UpdateFrequency;
    int32_t m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    BitField m_CullingMask;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

private:
    void DestroyRealtimeTexture();

    bool m_RenderInProgress = false;
    int32_t m_LastPresentedFrame = -9999;
    int32_t m_RenderID = -1;
    int32_t m_LookupIndex = -1;
    bool m_Dirty = true;
    RenderTexture* m_RealtimeTexture = nullptr;
    ProbeRenderer* m_AssignedRenderer = nullptr;
    PPtr<RenderTexture> m_TargetTexture;
    bool m_RealtimeResultValid = false;
    bool m_MissingCubemapWarned = false;
};

void RegisterClass_ReflectionProbe();

// Decode values of a texture's samples scaled by `intensity`; for none, the plain values.
Vector4f GetTextureDecodeValues(const Texture* texture, float intensity);

// Data stored at version 1 or earlier held the intensity in linear terms.
float ReflectionProbeIntensityToGamma(float linear);

template <class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        if (transfer.IsVersionSmallerOrEqual(1))
            m_IntensityMultiplier = ReflectionProbeIntensityToGamma(m_IntensityMultiplier);
}
