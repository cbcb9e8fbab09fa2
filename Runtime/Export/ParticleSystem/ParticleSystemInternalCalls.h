#pragma once
// The internal calls of the script ParticleSystem (with its EmissionModule) and
// ParticleSystemRenderer. The particle system calls wait for every particle job before touching a
// system and look the system up again afterwards; the renderer calls and GetRate do not wait.
// A null or destroyed target raises the null-reference exception, except in the two emission
// module calls, which then do nothing. No call checks the range of what it writes.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
void ParticleSystem_EmissionModule_CUSTOM_SetEnabled(ScriptingObject* system, ScriptingBool value);
// Mode 0 and 3 write the constants; a curve mode logs and leaves them as passed.
void ParticleSystem_EmissionModule_CUSTOM_GetRate(ScriptingObject* system, ParticleSystem::MinMaxCurve& curve);

ScriptingBool ParticleSystem_Get_Custom_PropIsPlaying(ScriptingObject* self);
ScriptingBool ParticleSystem_Get_Custom_PropIsStopped(ScriptingObject* self);
void ParticleSystem_Set_Custom_PropLoop(ScriptingObject* self, ScriptingBool value);
float ParticleSystem_Get_Custom_PropDuration(ScriptingObject* self);
void ParticleSystem_Set_Custom_PropStartSize(ScriptingObject* self, float value);
void ParticleSystem_CUSTOM_INTERNAL_set_startColor(ScriptingObject* self, Color& value);
float ParticleSystem_Get_Custom_PropStartLifetime(ScriptingObject* self);
void ParticleSystem_Set_Custom_PropMaxParticles(ScriptingObject* self, int32_t value);
// Play and Stop answer false, so that a hierarchy walk visits every system.
ScriptingBool ParticleSystem_CUSTOM_Internal_Play(ScriptingObject* self);
ScriptingBool ParticleSystem_CUSTOM_Internal_Stop(ScriptingObject* self);
ScriptingBool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObject* self);
void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptingObject* self, int32_t count);

int32_t ParticleSystemRenderer_Get_Custom_PropRenderMode(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropRenderMode(ScriptingObject* self, int32_t value);
float ParticleSystemRenderer_Get_Custom_PropLengthScale(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropLengthScale(ScriptingObject* self, float value);
float ParticleSystemRenderer_Get_Custom_PropVelocityScale(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropVelocityScale(ScriptingObject* self, float value);
float ParticleSystemRenderer_Get_Custom_PropCameraVelocityScale(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropCameraVelocityScale(ScriptingObject* self, float value);
float ParticleSystemRenderer_Get_Custom_PropNormalDirection(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropNormalDirection(ScriptingObject* self, float value);
int32_t ParticleSystemRenderer_Get_Custom_PropAlignment(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropAlignment(ScriptingObject* self, int32_t value);
void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(ScriptingObject* self, Vector3& value);
void ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(ScriptingObject* self, Vector3& value);
int32_t ParticleSystemRenderer_Get_Custom_PropSortMode(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropSortMode(ScriptingObject* self, int32_t value);
float ParticleSystemRenderer_Get_Custom_PropSortingFudge(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropSortingFudge(ScriptingObject* self, float value);
float ParticleSystemRenderer_Get_Custom_PropMinParticleSize(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropMinParticleSize(ScriptingObject* self, float value);
float ParticleSystemRenderer_Get_Custom_PropMaxParticleSize(ScriptingObject* self);
void ParticleSystemRenderer_Set_Custom_PropMaxParticleSize(ScriptingObject* self, float value);
// The first mesh's wrapper (the mesh loaded through its reference when not in memory), or null.
ScriptingObject* ParticleSystemRenderer_Get_Custom_PropMesh(ScriptingObject* self);
// The first mesh (null clears it), then the cached meshes rebuilt.
void ParticleSystemRenderer_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* mesh);
} // namespace ReravUveruv
