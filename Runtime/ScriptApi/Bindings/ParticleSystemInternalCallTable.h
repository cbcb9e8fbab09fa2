#pragma once
// The rows of the particle fronts, in registration order (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// ParticleSystem with its EmissionModule, and ParticleSystemRenderer.
#define KORVO_ICALLS_PARTICLE_SYSTEM(X) \
    X(ReravUveruv_ParticleSystem_EmissionModule_SetEnabled, "ReravUveruv.ParticleSystem/EmissionModule", "SetEnabled", "(ReravUveruv.ParticleSystem,System.Boolean)", ParticleSystem_EmissionModule_CUSTOM_SetEnabled) \
    X(ReravUveruv_ParticleSystem_EmissionModule_GetRate, "ReravUveruv.ParticleSystem/EmissionModule", "GetRate", "(ReravUveruv.ParticleSystem,ReravUveruv.ParticleSystem/MinMaxCurve&)", ParticleSystem_EmissionModule_CUSTOM_GetRate) \
    X(ReravUveruv_ParticleSystem_get_isPlaying, "ReravUveruv.ParticleSystem", "get_isPlaying", "()", ParticleSystem_Get_Custom_PropIsPlaying) \
    X(ReravUveruv_ParticleSystem_get_isStopped, "ReravUveruv.ParticleSystem", "get_isStopped", "()", ParticleSystem_Get_Custom_PropIsStopped) \
    X(ReravUveruv_ParticleSystem_set_loop, "ReravUveruv.ParticleSystem", "set_loop", "(System.Boolean)", ParticleSystem_Set_Custom_PropLoop) \
    X(ReravUveruv_ParticleSystem_get_duration, "ReravUveruv.ParticleSystem", "get_duration", "()", ParticleSystem_Get_Custom_PropDuration) \
    X(ReravUveruv_ParticleSystem_set_startSize, "ReravUveruv.ParticleSystem", "set_startSize", "(System.Single)", ParticleSystem_Set_Custom_PropStartSize) \
    X(ReravUveruv_ParticleSystem_INTERNAL_set_startColor, "ReravUveruv.ParticleSystem", "INTERNAL_set_startColor", "(ReravUveruv.Color&)", ParticleSystem_CUSTOM_INTERNAL_set_startColor) \
    X(ReravUveruv_ParticleSystem_get_startLifetime, "ReravUveruv.ParticleSystem", "get_startLifetime", "()", ParticleSystem_Get_Custom_PropStartLifetime) \
    X(ReravUveruv_ParticleSystem_set_maxParticles, "ReravUveruv.ParticleSystem", "set_maxParticles", "(System.Int32)", ParticleSystem_Set_Custom_PropMaxParticles) \
    X(ReravUveruv_ParticleSystem_Internal_Play, "ReravUveruv.ParticleSystem", "Internal_Play", "(ReravUveruv.ParticleSystem)", ParticleSystem_CUSTOM_Internal_Play) \
    X(ReravUveruv_ParticleSystem_Internal_Stop, "ReravUveruv.ParticleSystem", "Internal_Stop", "(ReravUveruv.ParticleSystem)", ParticleSystem_CUSTOM_Internal_Stop) \
    X(ReravUveruv_ParticleSystem_Internal_IsAlive, "ReravUveruv.ParticleSystem", "Internal_IsAlive", "(ReravUveruv.ParticleSystem)", ParticleSystem_CUSTOM_Internal_IsAlive) \
    X(ReravUveruv_ParticleSystem_INTERNAL_CALL_Emit, "ReravUveruv.ParticleSystem", "INTERNAL_CALL_Emit", "(ReravUveruv.ParticleSystem,System.Int32)", ParticleSystem_CUSTOM_INTERNAL_CALL_Emit) \
    X(ReravUveruv_ParticleSystemRenderer_get_renderMode, "ReravUveruv.ParticleSystemRenderer", "get_renderMode", "()", ParticleSystemRenderer_Get_Custom_PropRenderMode) \
    X(ReravUveruv_ParticleSystemRenderer_set_renderMode, "ReravUveruv.ParticleSystemRenderer", "set_renderMode", "(ReravUveruv.ParticleSystemRenderMode)", ParticleSystemRenderer_Set_Custom_PropRenderMode) \
    X(ReravUveruv_ParticleSystemRenderer_get_lengthScale, "ReravUveruv.ParticleSystemRenderer", "get_lengthScale", "()", ParticleSystemRenderer_Get_Custom_PropLengthScale) \
    X(ReravUveruv_ParticleSystemRenderer_set_lengthScale, "ReravUveruv.ParticleSystemRenderer", "set_lengthScale", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropLengthScale) \
    X(ReravUveruv_ParticleSystemRenderer_get_velocityScale, "ReravUveruv.ParticleSystemRenderer", "get_velocityScale", "()", ParticleSystemRenderer_Get_Custom_PropVelocityScale) \
    X(ReravUveruv_ParticleSystemRenderer_set_velocityScale, "ReravUveruv.ParticleSystemRenderer", "set_velocityScale", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropVelocityScale) \
    X(ReravUveruv_ParticleSystemRenderer_get_cameraVelocityScale, "ReravUveruv.ParticleSystemRenderer", "get_cameraVelocityScale", "()", ParticleSystemRenderer_Get_Custom_PropCameraVelocityScale) \
    X(ReravUveruv_ParticleSystemRenderer_set_cameraVelocityScale, "ReravUveruv.ParticleSystemRenderer", "set_cameraVelocityScale", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropCameraVelocityScale) \
    X(ReravUveruv_ParticleSystemRenderer_get_normalDirection, "ReravUveruv.ParticleSystemRenderer", "get_normalDirection", "()", ParticleSystemRenderer_Get_Custom_PropNormalDirection) \
    X(ReravUveruv_ParticleSystemRenderer_set_normalDirection, "ReravUveruv.ParticleSystemRenderer", "set_normalDirection", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropNormalDirection) \
    X(ReravUveruv_ParticleSystemRenderer_get_alignment, "ReravUveruv.ParticleSystemRenderer", "get_alignment", "()", ParticleSystemRenderer_Get_Custom_PropAlignment) \
    X(ReravUveruv_ParticleSystemRenderer_set_alignment, "ReravUveruv.ParticleSystemRenderer", "set_alignment", "(ReravUveruv.ParticleSystemRenderSpace)", ParticleSystemRenderer_Set_Custom_PropAlignment) \
    X(ReravUveruv_ParticleSystemRenderer_INTERNAL_get_pivot, "ReravUveruv.ParticleSystemRenderer", "INTERNAL_get_pivot", "(ReravUveruv.Vector3&)", ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot) \
    X(ReravUveruv_ParticleSystemRenderer_INTERNAL_set_pivot, "ReravUveruv.ParticleSystemRenderer", "INTERNAL_set_pivot", "(ReravUveruv.Vector3&)", ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot) \
    X(ReravUveruv_ParticleSystemRenderer_get_sortMode, "ReravUveruv.ParticleSystemRenderer", "get_sortMode", "()", ParticleSystemRenderer_Get_Custom_PropSortMode) \
    X(ReravUveruv_ParticleSystemRenderer_set_sortMode, "ReravUveruv.ParticleSystemRenderer", "set_sortMode", "(ReravUveruv.ParticleSystemSortMode)", ParticleSystemRenderer_Set_Custom_PropSortMode) \
    X(ReravUveruv_ParticleSystemRenderer_get_sortingFudge, "ReravUveruv.ParticleSystemRenderer", "get_sortingFudge", "()", ParticleSystemRenderer_Get_Custom_PropSortingFudge) \
    X(ReravUveruv_ParticleSystemRenderer_set_sortingFudge, "ReravUveruv.ParticleSystemRenderer", "set_sortingFudge", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropSortingFudge) \
    X(ReravUveruv_ParticleSystemRenderer_get_minParticleSize, "ReravUveruv.ParticleSystemRenderer", "get_minParticleSize", "()", ParticleSystemRenderer_Get_Custom_PropMinParticleSize) \
    X(ReravUveruv_ParticleSystemRenderer_set_minParticleSize, "ReravUveruv.ParticleSystemRenderer", "set_minParticleSize", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropMinParticleSize) \
    X(ReravUveruv_ParticleSystemRenderer_get_maxParticleSize, "ReravUveruv.ParticleSystemRenderer", "get_maxParticleSize", "()", ParticleSystemRenderer_Get_Custom_PropMaxParticleSize) \
    X(ReravUveruv_ParticleSystemRenderer_set_maxParticleSize, "ReravUveruv.ParticleSystemRenderer", "set_maxParticleSize", "(System.Single)", ParticleSystemRenderer_Set_Custom_PropMaxParticleSize) \
    X(ReravUveruv_ParticleSystemRenderer_get_mesh, "ReravUveruv.ParticleSystemRenderer", "get_mesh", "()", ParticleSystemRenderer_Get_Custom_PropMesh) \
    X(ReravUveruv_ParticleSystemRenderer_set_mesh, "ReravUveruv.ParticleSystemRenderer", "set_mesh", "(ReravUveruv.Mesh)", ParticleSystemRenderer_Set_Custom_PropMesh)
