#pragma once
// Light records and active lights made by hand for the light selection and per-object culling
// tests: a precalculated SharedLightData at a pose, and its ActiveLight as light culling would
// describe it (bounds of its range, luminance, render mode, lightmapping).

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <limits>

namespace lightrig
{
struct LightDesc
{
    LightType type = kLightPoint;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 1);
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightRenderMode renderMode = kLightRenderModeAuto;
    int lightmappedType = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int shadowType = kShadowNone;
    bool offscreen = false;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
};

// A record with one reference, for the ActiveLights that releases it.
inline SharedLightData* MakeLightData(const LightDesc& desc)
{
    SharedLightData* d = KORVO_NEW(SharedLightData, SharedLightData::kMemLabel)();
    d->m_Type = desc.type;
    d->m_Range = desc.range;
    d->m_SpotAngle = desc.spotAngle;
    d->m_RenderMode = desc.renderMode;
    d->m_CullingMask = desc.cullingMask;
    d->m_Color = desc.color;
    d->m_Shadows.m_Type = desc.shadowType;
    const Vector3f z = NormalizeSafe(desc.forward, Vector3f(0, 0, 1));
    const Vector3f up = std::fabs(z.y) > 0.99f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    const Vector3f x = NormalizeSafe(Cross(up, z), Vector3f(1, 0, 0));
    const Vector3f y = Cross(z, x);
    d->m_LocalToWorld.SetPositionAndOrthoNormalBasis(desc.position, x, y, z);
    InvertMatrix4x4_General3D(d->m_LocalToWorld.GetPtr(), d->m_WorldToLocal.GetPtr());
    d->Precalc();
    return d;
}

// Appends the light as light culling describes it.
inline ActiveLight& AddActiveLight(ActiveLights& lights, const LightDesc& desc)
{
    ActiveLight& a = lights.lights.emplace_back();
    a.light = MakeLightData(desc);
    a.lightType = desc.type;
    a.lightRenderMode = desc.renderMode;
    a.lightmappedType = desc.lightmappedType;
    a.cullingMask = desc.cullingMask;
    a.position = desc.position;
    a.range = desc.range;
    a.luminance = GetLightLuminance(*a.light);
    a.isOffscreen = desc.offscreen;
    a.visibleOnScreen = !desc.offscreen;
    a.lightIndex = int32_t(lights.lights.size() - 1);
    if (desc.type == kLightDirectional)
    {
        const float inf = std::numeric_limits<float>::infinity();
        a.boundingBox = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        ++lights.numDirLights;
    }
    else
        a.boundingBox = AABB(desc.position, Vector3f(desc.range, desc.range, desc.range));
    return a;
}
} // namespace lightrig
