#pragma once
// The internal calls of the script SkinnedMeshRenderer. Each unwraps its receiver (a null or
// destroyed one raises NullReferenceException with an empty message before the engine is touched).
// Transforms and meshes are stored as references by instance ID (0 for null).

#include "Runtime/ScriptApi/Math/Bounds.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// One element per bone entry: its transform's wrapper, or null where the entry does not resolve.
ScriptingArray* SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObject* self);
// Null elements store instance ID 0; a null array stores an empty list.
void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObject* self, ScriptingArray* bones);
ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptingObject* self);
// Stores the reference only: bounds follow at the next transform update.
void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptingObject* self, ScriptingObject* bone);
int32_t SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptingObject* self);
void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptingObject* self, int32_t quality);
ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObject* self);
// Null, a destroyed mesh or another class clears the mesh.
void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* mesh);
uint8_t SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptingObject* self);
void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObject* self, uint8_t update);
void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptingObject* self, ReravUveruv::Bounds& result);
void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptingObject* self, ReravUveruv::Bounds& value);
// A null or destroyed mesh raises NullReferenceException before anything is baked.
void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptingObject* self, ScriptingObject* mesh);
float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(ScriptingObject* self, int32_t index);
void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(ScriptingObject* self, int32_t index, float value);
