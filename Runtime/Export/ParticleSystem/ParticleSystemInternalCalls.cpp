#include "Runtime/Export/ParticleSystem/ParticleSystemInternalCalls.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleCurves.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using EngineSystem = ::ParticleSystem;
using EngineRenderer = ::ParticleSystemRenderer;

EngineSystem& SystemOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<EngineSystem>(self).GetReference();
}

// Resolves, waits for every particle job, and resolves again: a job's completion runs engine code.
EngineSystem& SyncedSystemOf(ScriptingObject* self)
{
    SystemOf(self);
    EngineSystem::SyncJobs(true);
    return SystemOf(self);
}

EngineRenderer& RendererOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<EngineRenderer>(self).GetReference();
}

ParticleSystemRendererData& DataOf(ScriptingObject* self)
{
    return RendererOf(self).GetEditableData();
}
} // namespace

namespace ReravUveruv
{
// [SECTION] EmissionModule

void ParticleSystem_EmissionModule_CUSTOM_SetEnabled(ScriptingObject* system, ScriptingBool value)
{
    if (ReadOnlyScriptingObjectOfType<EngineSystem>(system).GetPtr() == nullptr)
        return;
    EngineSystem::SyncJobs(true);
    EngineSystem* native = ReadOnlyScriptingObjectOfType<EngineSystem>(system).GetPtr();
    if (native == nullptr)
        return;
    native->GetEmissionModule().SetEnabled(FromScriptingBool(value));
    native->GetState().invalidateProcedural = true;
}

void ParticleSystem_EmissionModule_CUSTOM_GetRate(ScriptingObject* system, ParticleSystem::MinMaxCurve& curve)
{
    EngineSystem* native = ReadOnlyScriptingObjectOfType<EngineSystem>(system).GetPtr();
    if (native == nullptr)
        return;
    const MinMaxCurve& rate = native->GetEmissionModule().GetEmissionData().rate;
    curve.m_Mode = int32_t(rate.minMaxState); // sign-extended from 16 bits
    if (rate.minMaxState == kMMCTwoConstants)
    {
        curve.m_ConstantMin = FirstKeyValue(rate.GetMin()) * rate.scalar;
        curve.m_ConstantMax = FirstKeyValue(rate.GetMax()) * rate.scalar;
    }
    else if (rate.minMaxState == kMMCScalar)
    {
        curve.m_ConstantMin = 0.0f;
        curve.m_ConstantMax = rate.scalar;
    }
    else
        ErrorString("Reading particle curves from script is unsupported unless they are in constant mode");
}

// [SECTION] ParticleSystem

ScriptingBool ParticleSystem_Get_Custom_PropIsPlaying(ScriptingObject* self)
{
    return ToScriptingBool(SyncedSystemOf(self).IsPlaying());
}
ScriptingBool ParticleSystem_Get_Custom_PropIsStopped(ScriptingObject* self)
{
    return ToScriptingBool(SyncedSystemOf(self).IsStopped());
}
void ParticleSystem_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value)
{
    SyncedSystemOf(self).SetLoop(FromScriptingBool(value));
}
float ParticleSystem_Get_Custom_PropDuration(ScriptingObject* self) { return SyncedSystemOf(self).GetLengthInSec(); }
void ParticleSystem_Set_Custom_PropStartSize(ScriptingObject* self, float value)
{
    SyncedSystemOf(self).SetStartSize(value);
}
void ParticleSystem_CUSTOM_INTERNAL_set_startColor(ScriptingObject* self, Color& value)
{
    const ColorRGBAf color(value.r, value.g, value.b, value.a);
    SyncedSystemOf(self).SetStartColor(color);
}
float ParticleSystem_Get_Custom_PropStartLifetime(ScriptingObject* self)
{
    return SyncedSystemOf(self).GetStartLifeTime();
}
void ParticleSystem_Set_Custom_PropMaxParticles(ScriptingObject* self, int32_t value)
{
    SyncedSystemOf(self).SetMaxNumParticles(value);
}
ScriptingBool ParticleSystem_CUSTOM_Internal_Play(ScriptingObject* self)
{
    SyncedSystemOf(self).Play(true);
    return ToScriptingBool(false);
}
ScriptingBool ParticleSystem_CUSTOM_Internal_Stop(ScriptingObject* self)
{
    SyncedSystemOf(self).Stop();
    return ToScriptingBool(false);
}
ScriptingBool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObject* self)
{
    return ToScriptingBool(SyncedSystemOf(self).IsAlive());
}
void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptingObject* self, int32_t count) { SyncedSystemOf(self).Emit(count); }

// [SECTION] ParticleSystemRenderer

int32_t ParticleSystemRenderer_Get_Custom_PropRenderMode(ScriptingObject* self) { return DataOf(self).m_RenderMode; }
void ParticleSystemRenderer_Set_Custom_PropRenderMode(ScriptingObject* self, int32_t value)
{
    DataOf(self).m_RenderMode = uint16_t(value);
}
float ParticleSystemRenderer_Get_Custom_PropLengthScale(ScriptingObject* self) { return DataOf(self).m_LengthScale; }
void ParticleSystemRenderer_Set_Custom_PropLengthScale(ScriptingObject* self, float value)
{
    DataOf(self).m_LengthScale = value;
}
float ParticleSystemRenderer_Get_Custom_PropVelocityScale(ScriptingObject* self) { return DataOf(self).m_VelocityScale; }
void ParticleSystemRenderer_Set_Custom_PropVelocityScale(ScriptingObject* self, float value)
{
    DataOf(self).m_VelocityScale = value;
}
float ParticleSystemRenderer_Get_Custom_PropCameraVelocityScale(ScriptingObject* self)
{
    return DataOf(self).m_CameraVelocityScale;
}
void ParticleSystemRenderer_Set_Custom_PropCameraVelocityScale(ScriptingObject* self, float value)
{
    DataOf(self).m_CameraVelocityScale = value;
}
float ParticleSystemRenderer_Get_Custom_PropNormalDirection(ScriptingObject* self)
{
    return DataOf(self).m_NormalDirection;
}
void ParticleSystemRenderer_Set_Custom_PropNormalDirection(ScriptingObject* self, float value)
{
    DataOf(self).m_NormalDirection = value;
}
int32_t ParticleSystemRenderer_Get_Custom_PropAlignment(ScriptingObject* self) { return DataOf(self).m_RenderAlignment; }
void ParticleSystemRenderer_Set_Custom_PropAlignment(ScriptingObject* self, int32_t value)
{
    DataOf(self).m_RenderAlignment = value;
}
void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(ScriptingObject* self, Vector3& value)
{
    const Vector3f& pivot = DataOf(self).m_Pivot;
    value = Vector3(pivot.x, pivot.y, pivot.z);
}
void ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(ScriptingObject* self, Vector3& value)
{
    DataOf(self).m_Pivot = Vector3f(value.x, value.y, value.z);
}
int32_t ParticleSystemRenderer_Get_Custom_PropSortMode(ScriptingObject* self) { return DataOf(self).m_SortMode; }
void ParticleSystemRenderer_Set_Custom_PropSortMode(ScriptingObject* self, int32_t value)
{
    DataOf(self).m_SortMode = uint16_t(value);
}
float ParticleSystemRenderer_Get_Custom_PropSortingFudge(ScriptingObject* self)
{
    return RendererOf(self).GetSortingFudge();
}
void ParticleSystemRenderer_Set_Custom_PropSortingFudge(ScriptingObject* self, float value)
{
    DataOf(self).m_SortingFudge = value;
}
float ParticleSystemRenderer_Get_Custom_PropMinParticleSize(ScriptingObject* self)
{
    return DataOf(self).m_MinParticleSize;
}
void ParticleSystemRenderer_Set_Custom_PropMinParticleSize(ScriptingObject* self, float value)
{
    DataOf(self).m_MinParticleSize = value;
}
float ParticleSystemRenderer_Get_Custom_PropMaxParticleSize(ScriptingObject* self)
{
    return DataOf(self).m_MaxParticleSize;
}
void ParticleSystemRenderer_Set_Custom_PropMaxParticleSize(ScriptingObject* self, float value)
{
    DataOf(self).m_MaxParticleSize = value;
}
ScriptingObject* ParticleSystemRenderer_Get_Custom_PropMesh(ScriptingObject* self)
{
    ::Mesh* mesh = RendererOf(self).GetMeshReference(0);
    return mesh != nullptr ? Scripting::ScriptingWrapperFor(mesh) : nullptr;
}
void ParticleSystemRenderer_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    EngineRenderer& renderer = RendererOf(self);
    renderer.SetMeshReference(0, PPtr<::Mesh>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(mesh)));
    renderer.UpdateCachedMesh();
}
} // namespace ReravUveruv
