#include "Runtime/Export/Graphics/LightingInternalCalls.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
::Light& LightOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Light>(self).GetReference(); }
::ReflectionProbe& ProbeOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<::ReflectionProbe>(self).GetReference();
}
} // namespace

namespace ReravUveruv
{
int32_t Light_Get_Custom_PropType(ScriptingObject* self) { return LightOf(self).GetLightData().m_Type; }
void Light_Set_Custom_PropType(ScriptingObject* self, int32_t type) { LightOf(self).SetType(LightType(type)); }
void Light_CUSTOM_INTERNAL_get_color(ScriptingObject* self, Color& value)
{
    const ColorRGBAf& c = LightOf(self).GetLightData().m_Color;
    value = Color(c.r, c.g, c.b, c.a);
}
void Light_CUSTOM_INTERNAL_set_color(ScriptingObject* self, Color& value)
{
    LightOf(self).SetColor(ColorRGBAf(value.r, value.g, value.b, value.a));
}
float Light_Get_Custom_PropIntensity(ScriptingObject* self) { return LightOf(self).GetLightData().m_Intensity; }
void Light_Set_Custom_PropIntensity(ScriptingObject* self, float value) { LightOf(self).SetIntensity(value); }
float Light_Get_Custom_PropRange(ScriptingObject* self) { return LightOf(self).GetLightData().m_Range; }
void Light_Set_Custom_PropRange(ScriptingObject* self, float value)
{
    ::Light& light = LightOf(self);
    light.GetWritableLightData().m_Range = value > 0.0f ? value : 0.0f; // unshares first
    light.Precalc();
}
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObject* self, int32_t index, Vector3& position)
{
    ReadOnlyScriptingObjectOfType<::LineRenderer>(self).GetReference().SetPosition(index,
                                                                                   Vector3f(position.x, position.y, position.z));
}
void ReflectionProbe_Set_Custom_PropHdr(ScriptingObject* self, uint8_t value) { ProbeOf(self).m_HDR = value != 0; }
void ReflectionProbe_Set_Custom_PropNearClipPlane(ScriptingObject* self, float value) { ProbeOf(self).m_NearClip = value; }
void ReflectionProbe_Set_Custom_PropFarClipPlane(ScriptingObject* self, float value) { ProbeOf(self).m_FarClip = value; }
void ReflectionProbe_Set_Custom_PropResolution(ScriptingObject* self, int32_t value) { ProbeOf(self).SetResolution(value); }
int32_t ReflectionProbe_Get_Custom_PropCullingMask(ScriptingObject* self) { return int32_t(ProbeOf(self).m_CullingMask.m_Bits); }
void ReflectionProbe_Set_Custom_PropCullingMask(ScriptingObject* self, int32_t value)
{
    ProbeOf(self).m_CullingMask.m_Bits = uint32_t(value);
}
void ReflectionProbe_Set_Custom_PropClearFlags(ScriptingObject* self, int32_t value) { ProbeOf(self).m_ClearFlags = value; }
void ReflectionProbe_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObject* self, Color& value)
{
    ProbeOf(self).m_BackGroundColor = ColorRGBAf(value.r, value.g, value.b, value.a);
}
void ReflectionProbe_Set_Custom_PropMode(ScriptingObject* self, int32_t value) { ProbeOf(self).SetMode(value); }
void ReflectionProbe_Set_Custom_PropRefreshMode(ScriptingObject* self, int32_t value) { ProbeOf(self).SetRefreshMode(value); }
void ReflectionProbe_Set_Custom_PropTimeSlicingMode(ScriptingObject* self, int32_t value)
{
    ProbeOf(self).SetTimeSlicingMode(value);
}
int32_t ReflectionProbe_CUSTOM_RenderProbe(ScriptingObject* self, ScriptingObject* targetTexture)
{
    ::ReflectionProbe& probe = ProbeOf(self);
    return probe.ScheduleRender(probe.m_TimeSlicingMode,
                                PPtr<::RenderTexture>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(targetTexture)),
                                false);
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(Color& value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientSkyColor(ColorRGBAf(value.r, value.g, value.b, value.a));
}
ScriptingObject* RenderSettings_Get_Custom_PropSkybox()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr
               ? Scripting::ScriptingWrapperFor(static_cast<Korvo::Material*>(settings->GetSkyboxMaterial()))
               : nullptr;
}
void RenderSettings_Set_Custom_PropSkybox(ScriptingObject* material)
{
    ::Object* object = static_cast<::Object*>(Scripting::GetCachedPtrFromScriptingWrapper(material));
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetSkyboxMaterial(object != nullptr && object->Is<Korvo::Material>()
                                        ? static_cast<Korvo::Material*>(object)
                                        : nullptr);
}
bool RenderSettings_Get_Custom_PropFog()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr && settings->GetUseFog();
}
void RenderSettings_Set_Custom_PropFog(bool value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->m_Fog = value;
        settings->ApplyFogParams();
    }
}
void RenderSettings_CUSTOM_INTERNAL_get_fogColor(Color& value)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf color = settings != nullptr ? settings->m_FogColor : ColorRGBAf(0, 0, 0, 0);
    value = Color(color.r, color.g, color.b, color.a);
}
void RenderSettings_CUSTOM_INTERNAL_set_fogColor(Color& value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->m_FogColor = ColorRGBAf(value.r, value.g, value.b, value.a);
        settings->ApplyFogParams();
    }
}
float RenderSettings_Get_Custom_PropFogDensity()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFogDensity() : 0.0f;
}
void RenderSettings_Set_Custom_PropFogDensity(float value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->m_FogDensity = value;
        settings->ApplyFogParams();
    }
}
float RenderSettings_Get_Custom_PropFogStartDistance()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_LinearFogStart : 0.0f;
}
void RenderSettings_Set_Custom_PropFogStartDistance(float value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->m_LinearFogStart = value;
        settings->ApplyFogParams();
    }
}
void QualitySettings_Set_Custom_PropMasterTextureLimit(int32_t limit)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetMasterTextureLimit(limit);
}
float QualitySettings_Get_Custom_PropLodBias()
{
    const ::QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().lodBias : ::QualitySettings::QualitySetting().lodBias;
}
void QualitySettings_Set_Custom_PropLodBias(float bias)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetLODBias(bias);
}
void QualitySettings_Set_Custom_PropAntiAliasing(int32_t samples)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetAntiAliasing(samples);
}
}
