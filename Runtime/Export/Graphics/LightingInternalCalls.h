#pragma once
// The internal calls of the script Light, LineRenderer.SetPosition and the quality-level settings of
// QualitySettings. Instance calls unwrap their receiver (null or destroyed raises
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
void QualitySettings_Set_Custom_PropMasterTextureLimit(int32_t limit);
float QualitySettings_Get_Custom_PropLodBias();
void QualitySettings_Set_Custom_PropLodBias(float bias);
void QualitySettings_Set_Custom_PropAntiAliasing(int32_t samples);
}
