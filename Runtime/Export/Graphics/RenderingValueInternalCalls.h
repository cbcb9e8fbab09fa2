#pragma once
// The internal calls of the script Rendering.CommandBuffer, and the engine's conversions of the
// rendering values of Runtime/ScriptApi/RenderingValues.h: LOD, ProceduralPropertyDescription,
// Rendering.ReflectionProbeBlendInfo and Rendering.SphericalHarmonicsL2.

#include "Runtime/Graphics/LOD/LODGroup.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingTypes.h"

struct RuntimeReflectionProbeBlendInfo;
struct SphericalHarmonicsL2;
struct SubstanceInput;
class RenderingCommandBuffer;

namespace ReravUveruv
{
struct LOD;
class ProceduralPropertyDescription;
namespace Rendering
{
struct ReflectionProbeBlendInfo;
struct SphericalHarmonicsL2;
}

// A new empty engine buffer (count 1) in the handle's m_Ptr; a null handle raises "GetRef".
void CommandBuffer_CUSTOM_InitBuffer(ScriptingObject* self);
// Drops the handle's reference and clears m_Ptr; a null handle or a released one does nothing.
void CommandBuffer_CUSTOM_ReleaseBuffer(ScriptingObject* self);
ScriptingString* CommandBuffer_Get_Custom_PropName(ScriptingObject* self);
// A null name is the empty name.
void CommandBuffer_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value);
}

// The engine buffer behind a handle; a null handle or a released one raises "GetRef".
RenderingCommandBuffer& CommandBufferFromScript(ScriptingObject* handle);

// The renderers as wrappers in order; a reference that no longer resolves is a null element.
ReravUveruv::LOD LODToScript(const LODGroup::LOD& lod);
// The renderers by the instance IDs their wrappers hold (0 for a null element or a destroyed
// renderer, which the group skips); a null array gives no renderers.
LODGroup::LOD LODToNative(const ReravUveruv::LOD& lod);

ReravUveruv::Rendering::SphericalHarmonicsL2 SphericalHarmonicsToScript(const SphericalHarmonicsL2& sh);
SphericalHarmonicsL2 SphericalHarmonicsToNative(const ReravUveruv::Rendering::SphericalHarmonicsL2& sh);
ReravUveruv::Rendering::ReflectionProbeBlendInfo ReflectionProbeBlendInfoToScript(const RuntimeReflectionProbeBlendInfo& info);
RuntimeReflectionProbeBlendInfo ReflectionProbeBlendInfoToNative(const ReravUveruv::Rendering::ReflectionProbeBlendInfo& info);

// A new description of the input: its names, kind, range (hasRange from its clamp flag), step,
// component labels and enumeration items; empty arrays for none.
ScriptRuntime::Ref<ReravUveruv::ProceduralPropertyDescription> ProceduralPropertyDescriptionFor(const SubstanceInput& input);
