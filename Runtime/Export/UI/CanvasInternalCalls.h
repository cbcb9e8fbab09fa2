#pragma once
// The internal calls of the script Canvas, CanvasGroup, CanvasRenderer and RectTransformUtility.
// Each unwraps its receiver (a null or destroyed one raises NullReferenceException with an empty
// message before the engine is touched); object arguments are read without a check, a null or
// destroyed one passing null.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// [SECTION] Canvas
int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObject* self);
void Canvas_Set_Custom_PropRenderMode(ScriptingObject* self, int32_t mode);
uint8_t Canvas_Get_Custom_PropIsRootCanvas(ScriptingObject* self);
// The root's camera, null when none.
ScriptingObject* Canvas_Get_Custom_PropWorldCamera(ScriptingObject* self);
float Canvas_Get_Custom_PropScaleFactor(ScriptingObject* self);
void Canvas_Set_Custom_PropScaleFactor(ScriptingObject* self, float factor);
float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObject* self);
void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObject* self, float value);
uint8_t Canvas_Get_Custom_PropPixelPerfect(ScriptingObject* self);
int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObject* self);
uint8_t Canvas_Get_Custom_PropOverrideSorting(ScriptingObject* self);
void Canvas_Set_Custom_PropOverrideSorting(ScriptingObject* self, uint8_t value);
// The order of the nearest canvas upwards that overrides sorting, else the root's (16 bits, signed).
int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObject* self);
void Canvas_Set_Custom_PropSortingOrder(ScriptingObject* self, int32_t order);
int32_t Canvas_Get_Custom_PropSortingLayerID(ScriptingObject* self);
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObject* self, int32_t id);
ScriptingObject* Canvas_Get_Custom_PropRootCanvas(ScriptingObject* self);
ScriptingObject* Canvas_CUSTOM_GetDefaultCanvasMaterial();

// [SECTION] CanvasGroup
float CanvasGroup_Get_Custom_PropAlpha(ScriptingObject* self);
void CanvasGroup_Set_Custom_PropAlpha(ScriptingObject* self, float alpha);
uint8_t CanvasGroup_Get_Custom_PropInteractable(ScriptingObject* self);
void CanvasGroup_Set_Custom_PropInteractable(ScriptingObject* self, uint8_t value);
uint8_t CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObject* self);
void CanvasGroup_Set_Custom_PropBlocksRaycasts(ScriptingObject* self, uint8_t value);
uint8_t CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObject* self);

// [SECTION] CanvasRenderer
void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObject* self, ReravUveruv::Color& color);
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObject* self, ReravUveruv::Color& color);
float CanvasRenderer_CUSTOM_GetAlpha(ScriptingObject* self);
// Keeps red, green and blue.
void CanvasRenderer_CUSTOM_SetAlpha(ScriptingObject* self, float alpha);
void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObject* self, ReravUveruv::Rect& rect);
void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObject* self);
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObject* self, uint8_t value);
int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObject* self);
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObject* self, int32_t count);
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObject* self, ScriptingObject* material, int32_t index);
// Null for an index outside the material count.
ScriptingObject* CanvasRenderer_CUSTOM_GetMaterial(ScriptingObject* self, int32_t index);
void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObject* self, int32_t count);
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObject* self, ScriptingObject* material, int32_t index);
void CanvasRenderer_CUSTOM_SetTexture(ScriptingObject* self, ScriptingObject* texture);
void CanvasRenderer_CUSTOM_SetMesh(ScriptingObject* self, ScriptingObject* mesh);
void CanvasRenderer_CUSTOM_Clear(ScriptingObject* self);
uint8_t CanvasRenderer_Get_Custom_PropCull(ScriptingObject* self);
void CanvasRenderer_Set_Custom_PropCull(ScriptingObject* self, uint8_t value);
// The main instruction's event index; -1 while not attached.
int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObject* self);
uint8_t CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObject* self);
// The stream conversions work on script lists; a null list or an index outside a list raises
// ArgumentException and nothing outside a list is read.
void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObject* verts, ScriptingObject* positions,
                                                        ScriptingObject* colors, ScriptingObject* uv0S,
                                                        ScriptingObject* uv1S, ScriptingObject* normals,
                                                        ScriptingObject* tangents);
void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(ScriptingObject* verts, ScriptingObject* indicies);
void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObject* verts, ScriptingObject* positions,
                                                        ScriptingObject* colors, ScriptingObject* uv0S,
                                                        ScriptingObject* uv1S, ScriptingObject* normals,
                                                        ScriptingObject* tangents, ScriptingObject* indicies);

// [SECTION] RectTransformUtility
uint8_t RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObject* rect,
                                                                               ReravUveruv::Vector2& screenPoint,
                                                                               ScriptingObject* camera);
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(ReravUveruv::Vector2& point,
                                                                ScriptingObject* elementTransform,
                                                                ScriptingObject* canvas, ReravUveruv::Vector2& result);
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObject* rectTransform, ScriptingObject* canvas,
                                                               ReravUveruv::Rect& result);
