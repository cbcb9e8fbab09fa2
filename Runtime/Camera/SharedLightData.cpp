#include "Runtime/Camera/SharedLightData.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
// std::clamp that sends a NaN to the lower bound.
float ClampNotNaN(float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; }
} // namespace

void SharedLightData::Reset()
{
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = kLightmappingRealtimeOnly;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_Flare = PPtr<FlareAssetReference>();
    m_Cookie = PPtr<Texture>();
    m_Shadows.Reset();
    m_LinearColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = m_Cookie)
    {
        const bool isCube = cookie->Is<Cubemap>();
        if ((m_Type == kLightPoint) != isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObjectID("Spotlight cookies must be square (width and height must be equal)", m_OwnerInstanceID);
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    if (m_Lightmapping != kLightmappingRealtimeAndBaked && m_Lightmapping != kLightmappingBakedOnly &&
        m_Lightmapping != kLightmappingRealtimeOnly)
        m_Lightmapping = kLightmappingRealtimeOnly;
    // NaN fails every comparison: the negated tests send it to the bound.
    if (!(m_Range >= 0.0f))
        m_Range = 0.0f;
    if (!(m_SpotAngle <= 179.0f))
        m_SpotAngle = 179.0f;
    if (m_SpotAngle < 1.0f)
        m_SpotAngle = 1.0f;
    if (!(m_CookieSize >= 0.0f))
        m_CookieSize = 0.0f;
    m_Shadows.m_Bias = ClampNotNaN(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = ClampNotNaN(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = ClampNotNaN(m_Shadows.m_NearPlane, std::min(0.1f, 0.01f * m_Range), 10.0f);
}

void SharedLightData::Precalc()
{
    m_HasCookie = static_cast<Texture*>(m_Cookie) != nullptr;
    const float i = m_Intensity;
    m_LinearColor = ColorRGBAf(GammaToLinearSpace(m_Color.r * i), GammaToLinearSpace(m_Color.g * i),
                               GammaToLinearSpace(m_Color.b * i), m_Color.a * i);
    const float half = (m_SpotAngle * 0.5f / 360.0f) * 2.0f * 3.14159265358979f;
    m_CotanHalfSpotAngle = std::cos(half) / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(half);
    CalculateVertexLightData(*this, m_VertexLight);
}

void SharedLightData::UpdateTransform(const Transform& transform)
{
    m_LocalToWorld = transform.GetLocalToWorldMatrixNoScale();
    m_WorldToLocal = transform.GetWorldToLocalMatrixNoScale();
}

int SharedLightData::GetFinalShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    return GetCurrentQualityLevel().shadowResolution;
}

void CalculateVertexLightData(const SharedLightData& light, GfxVertexLight& v)
{
    v.type = light.m_Type;
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    const float quadAtten = kVertexLightAttenuationScale / (light.m_Range * light.m_Range);
    switch (light.m_Type)
    {
    case kLightSpot:
        v.position = Vector4f(position.x, position.y, position.z, 1.0f);
        v.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        v.quadAtten = quadAtten;
        v.spotAngle = light.m_SpotAngle;
        break;
    case kLightDirectional:
        v.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        v.quadAtten = 0.0f;
        v.spotAngle = -1.0f;
        v.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        break;
    case kLightPoint:
        v.position = Vector4f(position.x, position.y, position.z, 1.0f);
        v.spotAngle = -1.0f;
        v.quadAtten = quadAtten;
        v.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        break;
    case kLightArea:
        break;
    default:
        ErrorStringObjectID("Unsupported light type", light.m_OwnerInstanceID);
        break;
    }
    // Precalc has just made the linear colour.
    const float i = light.m_Intensity;
    v.color = GetActiveColorSpace() == kLinearColorSpace
                  ? light.m_LinearColor
                  : ColorRGBAf(light.m_Color.r * i, light.m_Color.g * i, light.m_Color.b * i, light.m_Color.a * i);
    v.range = light.m_Range;
}
