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
}
}
