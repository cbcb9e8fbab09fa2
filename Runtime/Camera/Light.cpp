#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LightAnimationBinding.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(Light, false, &Light::InitializeClass, nullptr, &Light::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Light)

namespace
{
// Layers 1 and 2 are left out of a flare's occlusion ray cast.
const uint32_t kFlareIgnoreLayers = 6;
// The render settings' defaults, used while no render settings answer.
const float kDefaultHaloStrength = 0.5f;
const float kDefaultFlareStrength = 1.0f;
const float kDefaultFlareFadeSpeed = 3.0f;

void OnLightTransformChanged(void* receiver, int, MessageData&) { static_cast<Light*>(receiver)->TransformChanged(); }

uint8_t ToByte(float v) { return uint8_t(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); }

const Transform* TransformOfLight(const Light& light)
{
    const Korvo::GameObject* go = light.GetGameObjectPtr();
    return go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
}
} // namespace

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_ListNode(this)
{
    m_SharedData = KORVO_NEW_ALIGNED(SharedLightData, SharedLightData::kMemLabel, 16)();
}

Light::~Light()
{
    // MainThreadCleanup normally released the record already.
    if (m_SharedData != nullptr)
        m_SharedData->Release(SharedLightData::kMemLabel);
    m_SharedData = nullptr;
}

void Light::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnLightTransformChanged,
                                              kMessageParameterInt);
    RegisterAllowNameConversion("Light", "m_IndirectIntensity", "m_BounceIntensity");
    InitializeLightAnimationBindingInterface();
    // The render settings own the registry; the lights make it too, for worlds without them.
    LightManager::InitializeClass();
}

void Light::CleanupClass()
{
    CleanupLightAnimationBindingInterface();
    LightManager::CleanupClass();
}

// [SECTION] Copy-on-write

void Light::UnshareLightData() const
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedLightData* copy = KORVO_NEW_ALIGNED(SharedLightData, SharedLightData::kMemLabel, 16)(*m_SharedData);
    m_SharedData->Release(SharedLightData::kMemLabel);
    m_SharedData = copy;
}

// [SECTION] Life cycle

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_SharedData->Reset();
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_SharedData->CheckConsistency();
}

bool Light::IsEnabledOnActiveObject() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && GetEnabled();
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnshareLightData();
    m_SharedData->m_OwnerInstanceID = GetInstanceID();
    if ((int(mode) & 1) == 0 && IsEnabledOnActiveObject())
        if (const Transform* transform = TransformOfLight(*this))
            m_SharedData->UpdateTransform(*transform);
    Precalc();
}

void Light::AddToManager()
{
    UnshareLightData();
    if (const Transform* transform = TransformOfLight(*this))
        m_SharedData->UpdateTransform(*transform);
    GetLightManager().AddLight(this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (m_ListNode.IsInList())
        GetLightManager().RemoveLight(this);
    const LightHooks& hooks = GetLightHooks();
    if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle, this);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (hooks.deleteFlare != nullptr)
            hooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::TransformChanged()
{
    if (!IsAddedToManager())
        return;
    UnshareLightData();
    if (const Transform* transform = TransformOfLight(*this))
        m_SharedData->UpdateTransform(*transform);
    Precalc();
}

void Light::MainThreadCleanup()
{
    if (m_SharedData != nullptr)
    {
        m_SharedData->MainThreadCleanup();
        m_SharedData->Release(SharedLightData::kMemLabel);
        m_SharedData = nullptr;
    }
    Super::MainThreadCleanup();
}

// [SECTION] Parameters

void Light::SetType(LightType type)
{
    UnshareLightData();
    m_SharedData->m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_SharedData->m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    // A NaN becomes 0 as well: it fails the lower bound.
    const float clamped = intensity >= 0.0f ? std::min(intensity, 8.0f) : 0.0f;
    UnshareLightData();
    m_SharedData->m_Intensity = clamped;
    Precalc();
}

void Light::Precalc()
{
    UnshareLightData();
    m_SharedData->Precalc();
    SetupHalo();
    SetupFlare();
}

// [SECTION] Halo and flare

void Light::SetupHalo()
{
    const LightHooks& hooks = GetLightHooks();
    const SharedLightData& d = *m_SharedData;
    if (d.m_DrawHalo && IsEnabledOnActiveObject())
    {
        const float s = hooks.haloStrength != nullptr ? hooks.haloStrength() : kDefaultHaloStrength;
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = hooks.addHalo != nullptr ? hooks.addHalo() : 0;
            if (m_HaloHandle == 0)
                return;
        }
        const float scale = d.m_Intensity * LinearToGammaSpace(s);
        const ColorRGBA32 color(ToByte(d.m_Color.r * scale), ToByte(d.m_Color.g * scale), ToByte(d.m_Color.b * scale),
                                ToByte(d.m_Color.a * scale));
        if (hooks.updateHalo != nullptr)
            hooks.updateHalo(m_HaloHandle, d.m_LocalToWorld.GetPosition(), color, d.m_Range * s,
                             1u << GetGameObjectPtr()->GetLayer(), this);
    }
    else if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle, this);
        m_HaloHandle = 0;
    }
}

void Light::SetupFlare()
{
    const LightHooks& hooks = GetLightHooks();
    const SharedLightData& d = *m_SharedData;
    // The flare asset is not a class yet: a reference that resolves to an object stands for a flare.
    const int flareID = d.m_Flare.GetInstanceID();
    if (flareID != 0 && InstanceIDToObject(flareID) != nullptr && IsEnabledOnActiveObject())
    {
        const bool directional = d.m_Type == kLightDirectional;
        const Vector3f position = directional ? d.m_LocalToWorld.GetAxisZ() : d.m_LocalToWorld.GetPosition();
        if (m_FlareHandle == -1)
        {
            m_FlareHandle = hooks.addFlare != nullptr ? hooks.addFlare() : -1;
            if (m_FlareHandle == -1)
                return;
        }
        const float i = d.m_Intensity;
        const ColorRGBAf color(d.m_Color.r * i, d.m_Color.g * i, d.m_Color.b * i, d.m_Color.a * i);
        if (hooks.updateFlare != nullptr)
            hooks.updateFlare(m_FlareHandle, flareID, position, directional,
                              hooks.flareStrength != nullptr ? hooks.flareStrength() : kDefaultFlareStrength, color,
                              hooks.flareFadeSpeed != nullptr ? hooks.flareFadeSpeed() : kDefaultFlareFadeSpeed,
                              1u << GetGameObjectPtr()->GetLayer(), kFlareIgnoreLayers);
    }
    else if (m_FlareHandle != -1)
    {
        if (hooks.deleteFlare != nullptr)
            hooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}
