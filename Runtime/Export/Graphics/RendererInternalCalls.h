#pragma once
// The internal calls of the script Renderer. Each unwraps its receiver (a null or destroyed one
// raises NullReferenceException with an empty message before the engine is touched). Material and
// transform arguments are stored as references by instance ID (0 for null); material slots are
// made before they are written.

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

void Renderer_Set_Custom_PropStaticBatchRootTransform(ScriptingObject* self, ScriptingObject* transform);
int32_t Renderer_Get_Custom_PropStaticBatchIndex(ScriptingObject* self);
// Grows the material slots to index + 1 first when there are fewer.
void Renderer_CUSTOM_SetSubsetIndex(ScriptingObject* self, int32_t index, int32_t subSetIndexForMaterial);
uint8_t Renderer_Get_Custom_PropEnabled(ScriptingObject* self);
void Renderer_Set_Custom_PropEnabled(ScriptingObject* self, uint8_t enabled);
// The mode's low byte is stored.
void Renderer_Set_Custom_PropShadowCastingMode(ScriptingObject* self, int32_t mode);
void Renderer_Set_Custom_PropReceiveShadows(ScriptingObject* self, uint8_t receive);
// The renderer's own copy of material 0, made on first use.
ScriptingObject* Renderer_Get_Custom_PropMaterial(ScriptingObject* self);
// Both setters make slot 0 when there is none and store the argument there, without copying.
void Renderer_Set_Custom_PropMaterial(ScriptingObject* self, ScriptingObject* material);
ScriptingObject* Renderer_Get_Custom_PropSharedMaterial(ScriptingObject* self);
void Renderer_Set_Custom_PropSharedMaterial(ScriptingObject* self, ScriptingObject* material);
// Every slot replaced by the renderer's own copy, as a new Material array.
ScriptingArray* Renderer_Get_Custom_PropMaterials(ScriptingObject* self);
ScriptingArray* Renderer_Get_Custom_PropSharedMaterials(ScriptingObject* self);
// A null array raises NullReferenceException "material array is null" and changes nothing.
void Renderer_Set_Custom_PropSharedMaterials(ScriptingObject* self, ScriptingArray* materials);
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, ReravUveruv::Bounds& result);
int32_t Renderer_Get_Custom_PropLightmapIndex(ScriptingObject* self);
void Renderer_CUSTOM_INTERNAL_get_lightmapScaleOffset(ScriptingObject* self, ReravUveruv::Vector4& result);
void Renderer_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset(ScriptingObject* self, ReravUveruv::Vector4& result);
uint8_t Renderer_Get_Custom_PropIsVisible(ScriptingObject* self);
int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObject* self);
void Renderer_Set_Custom_PropSortingLayerID(ScriptingObject* self, int32_t id);
int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObject* self);
// Truncated to 16 bits.
void Renderer_Set_Custom_PropSortingOrder(ScriptingObject* self, int32_t order);
