#pragma once
// The internal calls of the script Light, LineRenderer.SetPosition, ReflectionProbe, RenderSettings
// and the quality-level settings of QualitySettings. Instance calls unwrap their receiver (null or destroyed raises
// NullReferenceException); the settings calls do nothing (and read the defaults) while no quality
// settings are loaded.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace ReravUveruv
{
int32_t Light_Get_Custom_PropType(ScriptingObject* self);
void Light_Set_Custom_PropType(ScriptingObject* self, int32_t type);
void Light_CUSTOM_INTERNAL_get_color(ScriptingObject* self, Color& value);
void Light_CUSTOM_INTERNAL_set_color(ScriptingObject* self, Color& value);
float Light_Get_Custom_PropIntensity(ScriptingObject* self);
void Light_Set_Custom_PropIntensity(ScriptingObject* self, float value);
float Light_Get_Custom_PropRange(ScriptingObject* self);
// Negative or NaN stores 0; a light sharing its data with others gets its own copy first.
void Light_Set_Custom_PropRange(ScriptingObject* self, float value);
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObject* self, int32_t index, Vector3& position);
void ReflectionProbe_Set_Custom_PropHdr(ScriptingObject* self, uint8_t value);
void ReflectionProbe_Set_Custom_PropNearClipPlane(ScriptingObject* self, float value);
void ReflectionProbe_Set_Custom_PropFarClipPlane(ScriptingObject* self, float value);
void ReflectionProbe_Set_Custom_PropResolution(ScriptingObject* self, int32_t value);
int32_t ReflectionProbe_Get_Custom_PropCullingMask(ScriptingObject* self);
void ReflectionProbe_Set_Custom_PropCullingMask(ScriptingObject* self, int32_t value);
void ReflectionProbe_Set_Custom_PropClearFlags(ScriptingObject* self, int32_t value);
void ReflectionProbe_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObject* self, Color& value);
void ReflectionProbe_Set_Custom_PropMode(ScriptingObject* self, int32_t value);
void ReflectionProbe_Set_Custom_PropRefreshMode(ScriptingObject* self, int32_t value);
void ReflectionProbe_Set_Custom_PropTimeSlicingMode(ScriptingObject* self, int32_t value);
// Schedules with the probe's own time-slicing mode, the target's instance ID (0 for none) and no force.
int32_t ReflectionProbe_CUSTOM_RenderProbe(ScriptingObject* self, ScriptingObject* targetTexture);
void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(Color& value);
ScriptingObject* RenderSettings_Get_Custom_PropSkybox();
void RenderSettings_Set_Custom_PropSkybox(ScriptingObject* material);
// Fog on or off, its colour, its density and the linear fog's start distance.
bool RenderSettings_Get_Custom_PropFog();
void RenderSettings_Set_Custom_PropFog(bool value);
void RenderSettings_CUSTOM_INTERNAL_get_fogColor(Color& value);
void RenderSettings_CUSTOM_INTERNAL_set_fogColor(Color& value);
float RenderSettings_Get_Custom_PropFogDensity();
void RenderSettings_Set_Custom_PropFogDensity(float value);
float RenderSettings_Get_Custom_PropFogStartDistance();
void RenderSettings_Set_Custom_PropFogStartDistance(float value);
void QualitySettings_Set_Custom_PropMasterTextureLimit(int32_t limit);
float QualitySettings_Get_Custom_PropLodBias();
void QualitySettings_Set_Custom_PropLodBias(float bias);
void QualitySettings_Set_Custom_PropAntiAliasing(int32_t samples);
}
