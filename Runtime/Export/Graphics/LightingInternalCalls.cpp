#include "Runtime/Export/Graphics/LightingInternalCalls.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Scripting/ScriptingBindings.h"

namespace
{
::Light& LightOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Light>(self).GetReference(); }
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
