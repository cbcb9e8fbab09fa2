#include "Runtime/ScriptApi/Lighting.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/RenderTexture.h"

namespace ReravUveruv
{
namespace
{
InternalCall<int32_t (*)(ScriptingObject*)> s_LightGetType(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_get_type));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_LightSetType(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_set_type));
InternalCall<void (*)(ScriptingObject*, Color&)> s_LightGetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_INTERNAL_get_color));
InternalCall<void (*)(ScriptingObject*, Color&)> s_LightSetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_INTERNAL_set_color));
InternalCall<float (*)(ScriptingObject*)> s_LightGetIntensity(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_get_intensity));
InternalCall<void (*)(ScriptingObject*, float)> s_LightSetIntensity(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_set_intensity));
InternalCall<float (*)(ScriptingObject*)> s_LightGetRange(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_get_range));
InternalCall<void (*)(ScriptingObject*, float)> s_LightSetRange(KORVO_ICALL_SIGNATURE(ReravUveruv_Light_set_range));
InternalCall<void (*)(ScriptingObject*, int32_t, Vector3&)> s_LineSetPosition(
    KORVO_ICALL_SIGNATURE(ReravUveruv_LineRenderer_INTERNAL_CALL_SetPosition));
InternalCall<void (*)(int32_t)> s_QualitySetTextureLimit(KORVO_ICALL_SIGNATURE(ReravUveruv_QualitySettings_set_masterTextureLimit));
InternalCall<float (*)()> s_QualityGetLodBias(KORVO_ICALL_SIGNATURE(ReravUveruv_QualitySettings_get_lodBias));
InternalCall<void (*)(float)> s_QualitySetLodBias(KORVO_ICALL_SIGNATURE(ReravUveruv_QualitySettings_set_lodBias));
InternalCall<void (*)(int32_t)> s_QualitySetAntiAliasing(KORVO_ICALL_SIGNATURE(ReravUveruv_QualitySettings_set_antiAliasing));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_ProbeSetHdr(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_hdr));
InternalCall<void (*)(ScriptingObject*, float)> s_ProbeSetNear(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_nearClipPlane));
InternalCall<void (*)(ScriptingObject*, float)> s_ProbeSetFar(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_farClipPlane));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetResolution(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_resolution));
InternalCall<int32_t (*)(ScriptingObject*)> s_ProbeGetCullingMask(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_get_cullingMask));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetCullingMask(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_cullingMask));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetClearFlags(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_clearFlags));
InternalCall<void (*)(ScriptingObject*, Color&)> s_ProbeSetBackground(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_INTERNAL_set_backgroundColor));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetMode(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_mode));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetRefreshMode(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_refreshMode));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ProbeSetTimeSlicing(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_set_timeSlicingMode));
InternalCall<int32_t (*)(ScriptingObject*, ScriptingObject*)> s_ProbeRender(KORVO_ICALL_SIGNATURE(ReravUveruv_ReflectionProbe_RenderProbe));
InternalCall<void (*)(Color&)> s_SetAmbientLight(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_INTERNAL_set_ambientLight));
InternalCall<ScriptingObject* (*)()> s_GetSkybox(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_get_skybox));
InternalCall<void (*)(ScriptingObject*)> s_SetSkybox(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_set_skybox));
InternalCall<bool (*)()> s_GetFog(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_get_fog));
InternalCall<void (*)(bool)> s_SetFog(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_set_fog));
InternalCall<void (*)(Color&)> s_GetFogColor(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_INTERNAL_get_fogColor));
InternalCall<void (*)(Color&)> s_SetFogColor(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_INTERNAL_set_fogColor));
InternalCall<float (*)()> s_GetFogDensity(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_get_fogDensity));
InternalCall<void (*)(float)> s_SetFogDensity(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_set_fogDensity));
InternalCall<float (*)()> s_GetFogStart(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_get_fogStartDistance));
InternalCall<void (*)(float)> s_SetFogStart(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderSettings_set_fogStartDistance));
} // namespace

LightType Light::get_type() { return LightType(s_LightGetType(this)); }
void Light::set_type(LightType type) { s_LightSetType(this, int32_t(type)); }
Color Light::get_color()
{
    Color value(0, 0, 0, 0);
    s_LightGetColor(this, value);
    return value;
}
void Light::set_color(Color color) { s_LightSetColor(this, color); }
float Light::get_intensity() { return s_LightGetIntensity(this); }
void Light::set_intensity(float intensity) { s_LightSetIntensity(this, intensity); }
float Light::get_range() { return s_LightGetRange(this); }
void Light::set_range(float range) { s_LightSetRange(this, range); }

void LineRenderer::SetPosition(int32_t index, Vector3 position) { s_LineSetPosition(this, index, position); }

void ReflectionProbe::set_hdr(bool value) { s_ProbeSetHdr(this, value ? 1 : 0); }
void ReflectionProbe::set_nearClipPlane(float value) { s_ProbeSetNear(this, value); }
void ReflectionProbe::set_farClipPlane(float value) { s_ProbeSetFar(this, value); }
void ReflectionProbe::set_resolution(int32_t value) { s_ProbeSetResolution(this, value); }
int32_t ReflectionProbe::get_cullingMask() { return s_ProbeGetCullingMask(this); }
void ReflectionProbe::set_cullingMask(int32_t value) { s_ProbeSetCullingMask(this, value); }
void ReflectionProbe::set_clearFlags(Rendering::ReflectionProbeClearFlags value) { s_ProbeSetClearFlags(this, int32_t(value)); }
void ReflectionProbe::set_backgroundColor(Color value) { s_ProbeSetBackground(this, value); }
void ReflectionProbe::set_mode(Rendering::ReflectionProbeMode value) { s_ProbeSetMode(this, int32_t(value)); }
void ReflectionProbe::set_refreshMode(Rendering::ReflectionProbeRefreshMode value) { s_ProbeSetRefreshMode(this, int32_t(value)); }
void ReflectionProbe::set_timeSlicingMode(Rendering::ReflectionProbeTimeSlicingMode value)
{
    s_ProbeSetTimeSlicing(this, int32_t(value));
}
int32_t ReflectionProbe::RenderProbe(Ref<RenderTexture> target) { return s_ProbeRender(this, target.Get()); }

void RenderSettings::set_ambientLight(Color color) { s_SetAmbientLight(color); }
Ref<Material> RenderSettings::get_skybox() { return Ref<Material>(static_cast<Material*>(s_GetSkybox())); }
void RenderSettings::set_skybox(Ref<Material> material) { s_SetSkybox(material.Get()); }
bool RenderSettings::get_fog() { return s_GetFog(); }
void RenderSettings::set_fog(bool value) { s_SetFog(value); }
Color RenderSettings::get_fogColor()
{
    Color color;
    s_GetFogColor(color);
    return color;
}
void RenderSettings::set_fogColor(Color color) { s_SetFogColor(color); }
float RenderSettings::get_fogDensity() { return s_GetFogDensity(); }
void RenderSettings::set_fogDensity(float value) { s_SetFogDensity(value); }
float RenderSettings::get_fogStartDistance() { return s_GetFogStart(); }
void RenderSettings::set_fogStartDistance(float value) { s_SetFogStart(value); }

void QualitySettings::set_masterTextureLimit(int32_t limit) { s_QualitySetTextureLimit(limit); }
float QualitySettings::get_lodBias() { return s_QualityGetLodBias(); }
void QualitySettings::set_lodBias(float bias) { s_QualitySetLodBias(bias); }
void QualitySettings::set_antiAliasing(int32_t samples) { s_QualitySetAntiAliasing(samples); }

void RegisterLightingClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<LightType>(kEngineNameSpace, "LightType");
    image.Class<Light>(kEngineNameSpace, "Light")
        .Method<&Light::get_intensity>("get_intensity")
        .Method<&Light::set_intensity>("set_intensity")
        .Method<&Light::get_range>("get_range")
        .Method<&Light::set_range>("set_range")
        .Property("intensity", "get_intensity", "set_intensity")
        .Property("range", "get_range", "set_range");
    image.Class<LineRenderer>(kEngineNameSpace, "LineRenderer").Method<&LineRenderer::SetPosition>("SetPosition");
    const char* rendering = "ReravUveruv.Rendering";
    image.Enum<Rendering::ReflectionProbeClearFlags>(rendering, "ReflectionProbeClearFlags");
    image.Enum<Rendering::ReflectionProbeMode>(rendering, "ReflectionProbeMode");
    image.Enum<Rendering::ReflectionProbeRefreshMode>(rendering, "ReflectionProbeRefreshMode");
    image.Enum<Rendering::ReflectionProbeTimeSlicingMode>(rendering, "ReflectionProbeTimeSlicingMode");
    image.Class<ReflectionProbe>(kEngineNameSpace, "ReflectionProbe");
    image.Class<RenderSettings>(kEngineNameSpace, "RenderSettings")
        .Method<&RenderSettings::get_skybox>("get_skybox")
        .Method<&RenderSettings::set_skybox>("set_skybox")
        .Property("skybox", "get_skybox", "set_skybox")
        .Method<&RenderSettings::get_fog>("get_fog")
        .Method<&RenderSettings::set_fog>("set_fog")
        .Property("fog", "get_fog", "set_fog")
        .Method<&RenderSettings::get_fogColor>("get_fogColor")
        .Method<&RenderSettings::set_fogColor>("set_fogColor")
        .Property("fogColor", "get_fogColor", "set_fogColor")
        .Method<&RenderSettings::get_fogDensity>("get_fogDensity")
        .Method<&RenderSettings::set_fogDensity>("set_fogDensity")
        .Property("fogDensity", "get_fogDensity", "set_fogDensity")
        .Method<&RenderSettings::get_fogStartDistance>("get_fogStartDistance")
        .Method<&RenderSettings::set_fogStartDistance>("set_fogStartDistance")
        .Property("fogStartDistance", "get_fogStartDistance", "set_fogStartDistance");
}
}
