#pragma once
// LODGroup: gives its game object up to 8 levels of detail, finest first, each with the screen-relative
// height below which it stops showing, a fade zone and the renderers that draw it. While its game
// object is active the group holds a slot in the global LOD manager (slot 0 when disabled) and claims
// its renderers: each claimed renderer knows its group, and its scene node carries the group's slot
// and the LODs it belongs to, so culling can keep or drop it by the manager's selection.
// Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <vector>

class Renderer;

class LODGroup : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(LODGroup, Korvo::Component, 205)
    KORVO_DECLARE_SERIALIZE
public:
    enum FadeMode
    {
        kFadeModeNone = 0,
        kFadeModeCrossFade = 1,
        kFadeModeAcrossRange = 2, // fade across each LOD's range
    };

    struct LODRenderer
    {
        PPtr<Renderer> renderer;
        static const char* GetTypeString() { return "LODRenderer"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(renderer, "renderer");
        }
    };

    struct LOD
    {
        float screenRelativeHeight = 0.0f;
        float fadeTransitionWidth = 0.0f;
        std::vector<LODRenderer> renderers;
        static const char* GetTypeString() { return "LOD"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
            transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
            transfer.Transfer(renderers, "renderers");
        }
    };

    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LODGroup() override;

    // [SECTION] Object and component operations
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void Deactivate(DeactivateOperation operation) override;

    // [SECTION] Stored values (changes apply at the next registration, e.g. AwakeFromLoad)
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    int GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(int mode) { m_FadeMode = mode; }
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate) { m_AnimateCrossFading = animate; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODs(const std::vector<LOD>& lods) { m_LODs = lods; }
    int GetLODCount() const { return int(m_LODs.size()); }
    const LOD& GetLOD(int index) const { return m_LODs[size_t(index)]; }

    // [SECTION] Registration
    // -1 unregistered, 0 registered while disabled, else the slot in the LOD manager.
    int GetLODGroupManagerIndex() const { return m_LODGroupManagerIndex; }
    bool IsRegistered() const { return m_LODGroupManagerIndex != -1; }
    void Create();
    void Cleanup();
    float GetWorldSpaceScale() const;
    Vector3f GetWorldReferencePoint() const;
    void OnTransformChanged(int changeMask);
    void NotifyLODGroupManagerIndexChange(int newIndex);
    // Bit i for every LOD i (below 32) that lists the renderer; the index is the manager index.
    void GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& index, uint32_t& mask) const;
    // Forgets one claimed renderer; the last one takes its place.
    void RemoveFromCachedRenderers(Renderer& renderer);
    const dynamic_array<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RegisterCachedRenderers();
    void ClearCachedRenderers();

    Vector3f m_LocalReferencePoint;
    float m_Size = 1.0f;
    int32_t m_FadeMode = kFadeModeNone;
    bool m_AnimateCrossFading = false;
    std::vector<LOD> m_LODs;
    int32_t m_LODGroupManagerIndex = -1;
    bool m_Enabled = true;
    dynamic_array<Renderer*> m_CachedRenderers;
};

void RegisterClass_LODGroup();
