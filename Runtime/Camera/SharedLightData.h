#pragma once
// SharedLightData: a light's parameters and the values derived from them, in a reference-counted
// record. Culling and shadow jobs hold a reference and read it on worker threads; the main thread
// never writes a record whose count is above 1 (the owning Light copies it first).
// ShadowSettings: a light's shadow parameters. GfxVertexLight: the vertex-lighting description.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>

class Texture;
class Transform;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3, // never rendered in real time
    kLightTypeCount = 4,
};

enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeAndBaked = 1,
    kLightmappingBakedOnly = 2,
    kLightmappingRealtimeOnly = 4,
};

enum
{
    kShadowNone = 0,
};


// The lens flare asset arrives with the flares; until then a light keeps its reference to one and
// hands the instance ID to the flare hook.
struct FlareAssetReference
{
    static const char* GetClassStringStatic() { return "Flare"; }
    static int GetClassIDStatic() { return 121; }
};

struct ShadowSettings
{
    int32_t m_Type = kShadowNone;
    int32_t m_Resolution = -1; // -1: the current quality level's resolution
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    void Reset() { *this = ShadowSettings(); }

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

struct GfxVertexLight
{
    Vector4f position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4f spotDirection{0.0f, 0.0f, 1.0f, 1.0f};
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f; // degrees; -1 for lights that are not spots
    int32_t type = kLightDirectional;
};

// The fields of SharedLightData, copied as one by copy-on-write.
struct SharedLightFields
{
    int32_t m_OwnerInstanceID = 0;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_Type = kLightPoint; // LightType, read from files: any value until CheckConsistency
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Lightmapping = kLightmappingRealtimeOnly;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<FlareAssetReference> m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    GfxVertexLight m_VertexLight;
    ColorRGBAf m_LinearColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f m_LocalToWorld;
    Matrix4x4f m_WorldToLocal;
};

class SharedLightData : public ThreadSharedObject, public SharedLightFields
{
public:
    // The memory label the record is allocated and released with.
    static const MemLabelIdentifier kMemLabel = kMemVertexData;

    SharedLightData() = default;
    // The copy of copy-on-write: every parameter and derived value and copies of the command
    // buffers, with a count of 1.
    SharedLightData(const SharedLightData& other)
        : ThreadSharedObject(), SharedLightFields(other), m_RenderEvents(other.m_RenderEvents)
    {
    }
    ~SharedLightData() override = default;

    void Reset();
    void CheckConsistency();
    void Precalc();
    void UpdateTransform(const Transform& transform);
    // Drops the record's command buffers.
    void MainThreadCleanup() { m_RenderEvents.RemoveAllCommandBuffers(); }
    int GetFinalShadowResolution() const;

    // The command buffers of the light's 4 event points.
    RenderEventsContext& GetRenderEventsContext() { return m_RenderEvents; }
    const RenderEventsContext& GetRenderEventsContext() const { return m_RenderEvents; }

private:
    RenderEventsContext m_RenderEvents{kRenderLightEventCount};
};

// Fills the vertex light from the record; an unknown type is reported and keeps v's geometry.
void CalculateVertexLightData(const SharedLightData& light, GfxVertexLight& v);
