#pragma once
// The internal calls of the script Material, Shader and ShaderVariantCollection. Each unwraps its
// receiver (a null or destroyed one raises NullReferenceException with an empty message before the
// engine is touched), performs one engine operation and wraps an engine object result. Texture and
// shader arguments are read without a check (null or destroyed reaches the engine as null); strings
// are converted to UTF-8 first; bools cross as one byte, value types by reference.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// [SECTION] Material
// Make the engine material and bind the script constructor's new wrapper to it; a null or destroyed
// shader or source raises NullReferenceException.
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObject* self, ScriptingObject* shader);
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObject* self, ScriptingObject* source);
ScriptingObject* Material_Get_Custom_PropShader(ScriptingObject* self);
void Material_Set_Custom_PropShader(ScriptingObject* self, ScriptingObject* shader);
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObject* self, int32_t nameID, ReravUveruv::Color& color);
void Material_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObject* self, int32_t nameID, ReravUveruv::Color& result);
void Material_CUSTOM_SetTexture(ScriptingObject* self, int32_t nameID, ScriptingObject* texture);
ScriptingObject* Material_CUSTOM_GetTexture(ScriptingObject* self, int32_t nameID);
// Keep the stored scale (offset setter) or offset (scale setter) of the named texture property.
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObject* self, ScriptingString* name,
                                                    ReravUveruv::Vector2& offset);
void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObject* self, ScriptingString* name,
                                                   ReravUveruv::Vector2& scale);
void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObject* self, int32_t nameID, ReravUveruv::Matrix4x4& matrix);
void Material_CUSTOM_SetFloat(ScriptingObject* self, int32_t nameID, float value);
float Material_CUSTOM_GetFloat(ScriptingObject* self, int32_t nameID);
uint8_t Material_CUSTOM_HasProperty(ScriptingObject* self, int32_t nameID);
int32_t Material_Get_Custom_PropPassCount(ScriptingObject* self);
// A pass outside the material's passes logs an error and answers false; one the quality level
// excludes answers false; otherwise the pass is applied and its shader and channel assignment become
// the script-current ones immediate drawing uses.
uint8_t Material_CUSTOM_SetPass(ScriptingObject* self, int32_t pass);
void Material_Set_Custom_PropRenderQueue(ScriptingObject* self, int32_t queue);
void Material_CUSTOM_EnableKeyword(ScriptingObject* self, ScriptingString* keyword);
void Material_CUSTOM_DisableKeyword(ScriptingObject* self, ScriptingString* keyword);
ScriptingArray* Material_Get_Custom_PropShaderKeywords(ScriptingObject* self);
// A null array sets no keywords.
void Material_Set_Custom_PropShaderKeywords(ScriptingObject* self, ScriptingArray* keywords);

// [SECTION] Shader
ScriptingObject* Shader_CUSTOM_Find(ScriptingString* name);
uint8_t Shader_Get_Custom_PropIsSupported(ScriptingObject* self);
void Shader_Set_Custom_PropGlobalMaximumLOD(int32_t lod);
uint8_t Shader_Get_Custom_PropDisableBatching(ScriptingObject* self);
int32_t Shader_CUSTOM_PropertyToID(ScriptingString* name);
void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int32_t nameID, ReravUveruv::Color& color);
void Shader_CUSTOM_SetGlobalTexture(int32_t nameID, ScriptingObject* texture);

// [SECTION] ShaderVariantCollection
void ShaderVariantCollection_CUSTOM_WarmUp(ScriptingObject* self);
