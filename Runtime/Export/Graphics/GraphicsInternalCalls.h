#pragma once
// The internal calls of the script GL, Graphics and Gizmos, and the render-target binding of script
// render buffers. GL goes to the current device (immediate mode, matrices with the three matrix
// stacks, clears); blits, texture drawing and skybox clears go through ScriptDrawingServices.
// Object arguments are read without a check (null or destroyed reaches the engine as null) except
// the blit materials, whose absence raises ArgumentException "material is null".

#include "Runtime/Export/Graphics/RenderTextureInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ScriptApi/Graphics.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// [SECTION] Render targets from scripts
// Raises ArgumentException for an empty list, a bad depth or colour buffer, or buffers that mix the
// screen with render textures; nothing changes before. Surfaces are compared, never followed, unless
// they still belong to what their buffers name.
void CheckRenderBuffersFromScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth);
// Binds the buffers' textures with the given actions; the screen when the device cannot render to
// textures, when count is 0 or when the first colour buffer names no live texture (or the screen).
void SetRenderTargetFromScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth,
                               int mipLevel, CubemapFace face, const uint8_t* colorLoads, const uint8_t* colorStores,
                               uint8_t depthLoad, uint8_t depthStore);

// [SECTION] GL
void GL_CUSTOM_Vertex3(float x, float y, float z);
void GL_CUSTOM_INTERNAL_CALL_Color(ReravUveruv::Color& color);
void GL_CUSTOM_INTERNAL_CALL_TexCoord(ReravUveruv::Vector3& coord);
void GL_CUSTOM_TexCoord2(float x, float y);
void GL_CUSTOM_Begin(int32_t mode);
void GL_CUSTOM_End();
void GL_CUSTOM_LoadOrtho();
void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top);
void GL_CUSTOM_INTERNAL_CALL_Viewport(ReravUveruv::Rect& pixelRect);
void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(ReravUveruv::Matrix4x4& matrix);
void GL_CUSTOM_LoadIdentity();
void GL_CUSTOM_INTERNAL_CALL_MultMatrix(ReravUveruv::Matrix4x4& matrix);
void GL_CUSTOM_PushMatrix();
void GL_CUSTOM_PopMatrix();
void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(ReravUveruv::Matrix4x4& proj, uint8_t renderIntoTexture,
                                                    ReravUveruv::Matrix4x4& result);
void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(uint8_t clearDepth, uint8_t clearColor, ReravUveruv::Color& color,
                                            float depth);
void GL_CUSTOM_ClearWithSkybox(uint8_t clearDepth, ScriptingObject* camera);

// [SECTION] Graphics
void Graphics_CUSTOM_DrawTexture(ReravUveruv::InternalDrawTextureArguments& arguments);
void Graphics_CUSTOM_Blit(ScriptingObject* source, ScriptingObject* dest);
void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObject* source, ScriptingObject* dest, ScriptingObject* material,
                                           int32_t pass, uint8_t setRT);
void Graphics_CUSTOM_Internal_BlitMultiTap(ScriptingObject* source, ScriptingObject* dest, ScriptingObject* material,
                                           ScriptingArray* offsets);
void Graphics_CUSTOM_Internal_SetNullRT();
void Graphics_CUSTOM_Internal_SetRTSimple(ReravUveruv::RenderBuffer& color, ReravUveruv::RenderBuffer& depth,
                                          int32_t mipLevel, int32_t face);

// [SECTION] Gizmos (inert)
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(ReravUveruv::Vector3& center, float radius);
void Gizmos_CUSTOM_INTERNAL_set_color(ReravUveruv::Color& color);
