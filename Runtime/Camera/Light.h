#pragma once
// Light (class 108): a spot, directional, point or area light on a game object. Its parameters live
// in a SharedLightData record that jobs may hold; every change goes through copy-on-write
// (UnshareLightData) and recomputes the derived values (Precalc). While enabled on an active game
// object the light is linked into the LightManager and keeps its halo and flare registered.
// Main thread only.

#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Utilities/BitField.h"

#include <type_traits>

class Light : public Behaviour
{
    KORVO_DECLARE_OBJECT(Light, Behaviour, 108)
    KORVO_DECLARE_SERIALIZE
public:
    Light(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Light() override;

    // [SECTION] Object and behaviour operations
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void TransformChanged();

    // [SECTION] Parameters
    const SharedLightData& GetLightData() const { return *m_SharedData; }
    // The record for a job to hold: one more reference, released by the holder with kMemLabel.
    SharedLightData* AcquireLightData() const
    {
        m_SharedData->AddRef();
        return m_SharedData;
    }
    // Copy-on-write: afterwards the light holds the only reference to its record.
    void UnshareLightData() const;
    // For callers that write the record's fields directly: UnshareLightData first.
    SharedLightData& GetWritableLightData()
    {
        UnshareLightData();
        return *m_SharedData;
    }

    LightType GetType() const { return LightType(m_SharedData->m_Type); }
    void SetType(LightType type);
    const ColorRGBAf& GetColor() const { return m_SharedData->m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_SharedData->m_Intensity; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float value) { m_BounceIntensity = value; }

    // Recomputes the derived values and (re)registers the halo and flare.
    void Precalc();
    void SetupHalo();
    void SetupFlare();
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    ListNode<Light>& GetListNode() { return m_ListNode; }

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool IsEnabledOnActiveObject() const;

    ListNode<Light> m_ListNode;
    mutable SharedLightData* m_SharedData = nullptr;
    float m_BounceIntensity = 1.0f;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        UnshareLightData();
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        if (transfer.WritesRemappedReferencesBack())
            UnshareLightData();
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    SharedLightData& d = *m_SharedData;
    transfer.Transfer(d.m_Type, "m_Type", TransferMetaFlags(0x800));
    transfer.Transfer(d.m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(d.m_Intensity, "m_Intensity");
    transfer.Transfer(d.m_Range, "m_Range", TransferMetaFlags(0x800));
    transfer.Transfer(d.m_SpotAngle, "m_SpotAngle", TransferMetaFlags(0x800));
    if (transfer.IsVersionSmallerOrEqual(2))
        d.m_CookieSize = 2.0f * d.m_SpotAngle;
    else
        transfer.Transfer(d.m_CookieSize, "m_CookieSize");
    transfer.Transfer(d.m_Shadows, "m_Shadows");
    transfer.Transfer(d.m_Cookie, "m_Cookie");
    transfer.Transfer(d.m_DrawHalo, "m_DrawHalo", TransferMetaFlags(0x800));
    transfer.Transfer(d.m_ActuallyLightmapped, "m_ActuallyLightmapped", TransferMetaFlags(0x800001));
    transfer.Align();
    transfer.Transfer(d.m_Flare, "m_Flare");
    transfer.Transfer(d.m_RenderMode, "m_RenderMode");
    BitField mask(d.m_CullingMask);
    transfer.Transfer(mask, "m_CullingMask");
    d.m_CullingMask = mask.m_Bits;
    transfer.Transfer(d.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        d.m_Intensity *= 2.0f;
        if (GetActiveColorSpace() == kLinearColorSpace)
            d.m_Intensity = LinearToGammaSpace(d.m_Intensity);
    }
}

void RegisterClass_Light();
